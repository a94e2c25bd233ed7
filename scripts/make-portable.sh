#!/usr/bin/env bash
# Makes a portable folder that starts on a Linux machine without Qt: the program
# installed as usual, plus the Qt libraries and plugins it uses (and what those
# need beyond the base system) in lib/ and plugins/, found through $ORIGIN run
# paths, and a qt.conf that points Qt at them.
#   scripts/make-portable.sh <build folder> <portable folder>
# The user's files in an existing folder (diaries, the password store) are kept.
set -euo pipefail
build=${1:?build folder} dest=${2:?portable folder}
qtpaths=$(command -v qtpaths6 || echo /usr/lib/qt6/bin/qtpaths6)
plugins=$("$qtpaths" --query QT_INSTALL_PLUGINS)
translations=$("$qtpaths" --query QT_INSTALL_TRANSLATIONS)

cmake --install "$build" --prefix "$dest" >/dev/null
dest=$(cd "$dest" && pwd)
rm -rf "$dest/lib" "$dest/plugins" "$dest/translations"
mkdir -p "$dest/lib" "$dest/translations"

# The plugins the program loads: the X11 platform, picture formats, the SVG
# icon engine, printing, and composed keys (accented letters on any keyboard).
for p in platforms/libqxcb.so imageformats/libqsvg.so imageformats/libqjpeg.so \
  imageformats/libqgif.so imageformats/libqico.so iconengines/libqsvgicon.so \
  printsupport/libcupsprintersupport.so \
  platforminputcontexts/libcomposeplatforminputcontextplugin.so; do
  mkdir -p "$dest/plugins/$(dirname "$p")"
  cp "$plugins/$p" "$dest/plugins/$p"
done
cp "$translations/qtbase_it.qm" "$dest/translations/"

# Libraries every desktop Linux has, and that must match its kernel, X server
# or graphics driver: taken from the machine, never carried.
base='^(linux-vdso|ld-linux-x86-64|libc|libm|libdl|libpthread|librt|libresolv|libutil|libstdc\+\+|libgcc_s|libGL|libGLX|libGLdispatch|libEGL|libOpenGL|libgbm|libdrm|libX11|libX11-xcb|libxcb|libXau|libXdmcp|libXext|libXrender|libfontconfig|libfreetype|libexpat|libz|libdbus-1|libsystemd|libudev)\.so'
# Where the machine keeps each library the program and plugins load.
declare -A where
roots=("$dest/nutrevo" "$dest"/plugins/*/*.so)
for f in "${roots[@]}"; do
  while read -r name arrow path _; do
    [ "$arrow" = "=>" ] && [[ $path == /* ]] && where[$name]=$path
  done < <(ldd "$f")
done
# Carry what the program, the plugins and the carried libraries name, except
# the base system's libraries (whose own needs the base system meets).
queue=("${roots[@]}")
while [ ${#queue[@]} -gt 0 ]; do
  f=${queue[0]} queue=("${queue[@]:1}")
  for name in $(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [[ $name =~ $base ]] && continue
    [ -e "$dest/lib/$name" ] && continue
    [ -n "${where[$name]:-}" ] || { echo "cannot find $name (needed by $f)" >&2; exit 1; }
    cp -L "${where[$name]}" "$dest/lib/$name"
    queue+=("$dest/lib/$name")
  done
done

chmod u+w "$dest"/lib/* "$dest"/plugins/*/*
patchelf --set-rpath '$ORIGIN/lib' "$dest/nutrevo"
for l in "$dest"/lib/*; do patchelf --set-rpath '$ORIGIN' "$l"; done
for p in "$dest"/plugins/*/*.so; do patchelf --set-rpath '$ORIGIN/../../lib' "$p"; done

cat >"$dest/qt.conf" <<'CONF'
[Paths]
Prefix = .
Libraries = lib
Plugins = plugins
Translations = translations
CONF
echo "$dest: $(du -sh "$dest" | cut -f1), $(ls "$dest/lib" | wc -l) libraries"
