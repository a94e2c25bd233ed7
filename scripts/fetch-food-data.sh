#!/usr/bin/env bash
# Fetches the USDA SR24 food data (public domain) into the given folder, once:
# the archive usda_sr24.jar from Debian's cronometer package, downloaded with
# apt-get (nothing is installed) and taken out of the package.
#   scripts/fetch-food-data.sh <folder>
set -euo pipefail
dest=$1
jar="$dest/usda_sr24.jar"
[ -s "$jar" ] && exit 0
mkdir -p "$dest"
work=$(mktemp -d "$dest/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! apt-get download cronometer >/dev/null 2>&1; then
  # A fresh machine may not have the package lists yet.
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  apt-get download cronometer
fi
dpkg-deb --fsys-tarfile cronometer_*.deb | tar -x ./usr/share/cronometer/usda_sr24.jar
mv usr/share/cronometer/usda_sr24.jar "$jar.part"
mv "$jar.part" "$jar"
