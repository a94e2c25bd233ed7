#!/usr/bin/env bash
# Installs the Debian packages Nutrevo needs to build, run and test, if missing.
set -euo pipefail
packages=(
  cmake ninja-build g++            # build
  qt6-base-dev qt6-base-dev-tools  # Qt 6 Widgets, PrintSupport, Test
  qt6-svg-dev libqt6svg6           # SVG pictures
  qt6-translations-l10n            # Italian standard dialogs (qtbase_it.qm)
  qt6-charts-dev libqt6charts6     # the trend window's charts
  libqt6opengl6-dev                # needed by Qt Charts' CMake files
  libgl-dev                        # needed by Qt's CMake files
  libbenchmark-dev                 # bench/
  xvfb xauth x11-utils             # the smoke test's X server and window check
  xdg-utils                        # xdg-open: files and links to the desktop
  fonts-liberation fonts-dejavu-core # Arial, Courier New, Verdana and Tahoma look-alikes
  poppler-utils                    # pdftotext in report tests
  clang-14 libclang-rt-14-dev      # libFuzzer for the readers' fuzz targets (tests/fuzz)
  dpkg-dev                         # dpkg-shlibdeps: the Debian package's dependencies
  lintian desktop-file-utils       # the package test checks the package and its menu entry
  xdotool                          # the package test logs in to the unpacked program
  faketime                         # bench/usual-day.sh makes yesterday's card with the clock a day back
  patchelf                         # the portable folder's $ORIGIN run paths
  unzip                            # reads the food data archive at build time
  clang-format clang-tidy          # the format and clang-tidy gates of test.sh
  perl                             # scripts/lint.pl, the lint gate of test.sh
  libxxhash-dev                    # the merge's 128-bit card hash (header only)
  syncthing                        # the conflict-copy test with a real synchronisation tool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
