#!/usr/bin/env bash
# Makes the portable folder and checks that it carries its Qt: every library
# the program and its plugins need resolves inside the folder (or is one the
# base system always has), and the program starts under Xvfb with an empty
# LD_LIBRARY_PATH, the machine's own Qt hidden where a mount namespace can be
# made, and no Qt library or plugin mapped from outside the folder.
#   portable_test.sh <source folder> <build folder> <scratch folder>
set -u
src=${1:?source folder} build=${2:?build folder} work=${3:?scratch folder}
fail() { echo "FAIL: $*"; exit 1; }
unset QT_QPA_PLATFORM QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH LD_LIBRARY_PATH

rm -rf "$work" && mkdir -p "$work" || exit 1
dest=$work/Nutrevo-portable
"$src/scripts/make-portable.sh" "$build" "$dest" || fail "make-portable.sh"

# The base system's libraries, as the folder's maker names them.
base=$(sed -n "s/^base='\(.*\)'$/\1/p" "$src/scripts/make-portable.sh")
[ -n "$base" ] || fail "no base list in make-portable.sh"
bad=0
while IFS= read -r -d '' f; do
  # Nothing missing, and no Qt library from outside the folder...
  while read -r name arrow path _; do
    [ "$arrow" = "=>" ] || continue
    if [ "$path" = "not" ]; then echo "${f#"$dest/"}: $name not found"; bad=1; fi
    if [[ $name == libQt6* && $path != "$dest"/* ]]; then echo "${f#"$dest/"}: $name from $path"; bad=1; fi
  done < <(LD_LIBRARY_PATH= ldd "$f")
  # ...and everything the folder's own files name is carried or from the base system.
  for name in $(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [ -e "$dest/lib/$name" ] || [[ $name =~ $base ]] || { echo "${f#"$dest/"}: $name not carried"; bad=1; }
  done
done < <(find "$dest/nutrevo" "$dest/lib" "$dest/plugins" -type f -print0)
[ $bad -eq 0 ] || fail "libraries outside the portable folder"
grep -q '^Plugins = plugins' "$dest/qt.conf" || fail "qt.conf"
[ -f "$dest/translations/qtbase_it.qm" ] || fail "Italian translations"

# Hide the machine's Qt in a private mount namespace where one can be made.
hide='
  qtlibs=$(dirname "$(readlink -f /usr/lib/x86_64-linux-gnu/libQt6Core.so.6)")
  for l in "$qtlibs"/libQt6*.so.6.*; do mount --bind /dev/null "$l"; done
  mount -t tmpfs none "$qtlibs/qt6"
  echo "system Qt hidden"'
run=(bash -c)
if unshare -m --propagation private true 2>/dev/null; then
  run=(unshare -m --propagation private bash -c)
else
  hide='echo "no mount namespace here: system Qt left in place, checked through the mapped files"'
fi
export NUTREVO_DEST=$dest HOME=$work/home NUTREVO_XVFB=$src/tests/under_xvfb.sh
mkdir -p "$HOME"
"${run[@]}" "$hide"'
  exec "$NUTREVO_XVFB" -s "-screen 0 1280x900x24" env LD_LIBRARY_PATH= bash -c "
    \"\$NUTREVO_DEST/nutrevo\" & pid=\$!
    for i in \$(seq 1 100); do
      if xwininfo -root -tree | grep -q \"\\\" Nutrevo - Autenticazione\\\"\"; then
        outside=\$(grep -E \"libQt6|/plugins/\" /proc/\$pid/maps | awk \"{print \\\$6}\" | sort -u | grep -v \"^\$NUTREVO_DEST/\")
        kill \$pid; wait \$pid 2>/dev/null
        [ -z \"\$outside\" ] || { echo \"mapped from outside: \$outside\"; exit 1; }
        echo \"login window shown, Qt loaded from the portable folder only\"; exit 0
      fi
      kill -0 \$pid 2>/dev/null || { echo \"program ended\"; exit 1; }
      sleep 0.2
    done
    echo \"no login window\"; kill \$pid; exit 1"' || fail "start"
# 78 MB of libraries: kept only when something failed, to look at.
rm -rf "$dest"
exit 0
