#!/usr/bin/env bash
# Builds the Debian package, checks what it holds, unpacks it into a scratch
# root and starts the unpacked program under Xvfb with a program folder the
# user cannot write: the password store must land in the XDG data folder,
# logging in with it must work, and a diary created there must land beside it.
#   package_test.sh <build folder> <scratch folder> <version>
set -u
build=${1:?build folder} work=${2:?scratch folder} version=${3:?version}
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work" && mkdir -p "$work" || exit 1
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/nutrevo_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Run as root, the program is started as an ordinary user, who must be able
# to enter every folder above its tree and its home: a build folder inside
# /root is closed to that user, so both go to a scratch folder of their own.
scratch=$work
if [ "$(id -u)" -eq 0 ]; then
  scratch=$(mktemp -d /tmp/nutrevo-package.XXXXXX) || fail "mktemp"
  chmod 755 "$scratch"
  trap 'rm -rf "$scratch"' EXIT
fi
root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
prog=$root/usr/lib/nutrevo
for f in "$prog/nutrevo" "$prog/Guida.pdf" "$prog/README.md" "$prog/unins000.dll" \
  "$root/usr/share/applications/nutrevo.desktop" \
  "$root/usr/share/icons/hicolor/scalable/apps/nutrevo.svg" \
  "$root/usr/share/doc/nutrevo/copyright" "$root/usr/share/man/man1/nutrevo.1.gz"; do
  [ -f "$f" ] || fail "missing ${f#"$root"}"
done
[ "$(readlink "$root/usr/bin/nutrevo")" = ../lib/nutrevo/nutrevo ] || fail "usr/bin/nutrevo link"
readelf -S "$prog/nutrevo" | grep -Eq '\.(debug_info|symtab)' && fail "program not stripped"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "dependencies not computed"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/nutrevo.desktop" || fail "desktop entry"
fi
if command -v lintian >/dev/null; then
  lintian "$deb" 2>/dev/null | tee "$work/lintian.log"
  grep -q '^E:' "$work/lintian.log" && fail "lintian errors"
fi

# The user: an ordinary one, so that the root-owned program folder is read-only
# (the X server of the test takes any local client: it lives as long as the test).
run=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R root:root "$root"
  mkdir -p "$scratch/home" && chown 65534:65534 "$scratch/home"
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${run[@]}" test -x "$root/usr/bin/nutrevo" || fail "user 65534 cannot reach $root/usr/bin/nutrevo"
else
  mkdir -p "$scratch/home" && chmod -R a-w "$prog"
fi
before=$(ls -A "$prog")
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/dati XDG_RUNTIME_DIR= NUTREVO_EXE=$root/usr/bin/nutrevo
export NUTREVO_RUN="${run[*]}"
"$(dirname "$0")/../under_xvfb.sh" -s "-ac -screen 0 1280x900x24" bash -c '
  $NUTREVO_RUN "$NUTREVO_EXE" & pid=$!
  wait_for() {
    for i in $(seq 1 100); do
      xwininfo -root -tree | grep -q "\"$1\"" && return 0
      kill -0 $pid 2>/dev/null || { echo "program ended"; return 1; }
      sleep 0.2
    done
    echo "no window \"$1\""; return 1
  }
  # No window manager here: give the shown window the keyboard explicitly.
  focus() {
    local w
    w=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$w" ] || { echo "no visible window \"$1\""; return 1; }
    xdotool windowfocus --sync "$w"
  }
  wait_for " Nutrevo - Autenticazione" || exit 1
  rc=0
  if command -v xdotool >/dev/null; then
    # The copied store is the one the login reads.
    xdotool type --delay 20 nutrevo && xdotool key Return
    wait_for " Nutrevo" || rc=1
    # A diary made through the windows lands in the data folder. The start
    # window focuses its first picture on activation; CREA NUOVO DIARIO is the
    # seventh stop of its tab order, after the four corner pictures and the two
    # big ones. The new window focuses its name field, and Applica follows it.
    if [ $rc -eq 0 ]; then
      focus " Nutrevo" && xdotool key --delay 60 Tab Tab Tab Tab Tab Tab space
      wait_for " Nutrevo - Creazione nuovo diario" || rc=1
    fi
    if [ $rc -eq 0 ]; then
      focus " Nutrevo - Creazione nuovo diario" &&
        xdotool type --delay 20 "Prova pacchetto" && xdotool key --delay 60 Tab space
      for i in $(seq 1 50); do
        [ -f "$XDG_DATA_HOME/Nutrevo/Prova pacchetto.dia" ] && break
        sleep 0.2
      done
      [ -f "$XDG_DATA_HOME/Nutrevo/Prova pacchetto.dia" ] || { echo "no diary created"; rc=1; }
    fi
  fi
  kill $pid; wait $pid 2>/dev/null; exit $rc' || fail "start from the package"
[ -f "$XDG_DATA_HOME/Nutrevo/unins000.dll" ] || fail "store not copied to $XDG_DATA_HOME/Nutrevo"
cmp -s "$XDG_DATA_HOME/Nutrevo/unins000.dll" "$prog/unins000.dll" || fail "copied store differs"
[ "$(ls -A "$prog")" = "$before" ] || fail "the program folder was written"
echo "store copied and diary created in $XDG_DATA_HOME/Nutrevo"
chmod -R u+w "$scratch" 2>/dev/null
rm -rf "$root"
exit 0
