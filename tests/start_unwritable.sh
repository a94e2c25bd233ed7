#!/usr/bin/env bash
# Starts a read-only copy of the program whose data folder cannot be made
# (HOME and XDG_DATA_HOME inside a folder the user cannot enter): it must name
# both folders and why on stderr, show the same words in a box where there is
# a screen, and end with a failure status instead of running on.
#   start_unwritable.sh <program>
set -u
exe=${1:?program}
fail() { echo "FAIL: $*"; exit 1; }

# As root the program runs as an ordinary user (root writes anywhere); the
# scratch folder is one that user can enter, wherever the build is.
scratch=$(mktemp -d /tmp/nutrevo-unwritable.XXXXXX) || fail "mktemp"
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/prog" "$scratch/closed" && cp "$exe" "$scratch/prog/nutrevo" || fail "copy"
run=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$scratch"
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 555 "$scratch/prog"
chmod 000 "$scratch/closed"
export HOME=$scratch/closed/home XDG_DATA_HOME=$scratch/closed/dati XDG_RUNTIME_DIR=

expect_words() { # the output, the status
  [ "$2" -ne 124 ] || fail "still running after 60 s"
  [ "$2" -eq 1 ] || { echo "$1"; fail "status $2, not 1"; }
  for w in "Nutrevo non può essere avviato" "$scratch/prog/" "$XDG_DATA_HOME/Nutrevo/" \
    "permesso negato"; do
    grep -qF -- "$w" <<<"$1" || { echo "$1"; fail "no \"$w\" in the message"; }
  done
}

# No screen: the words on stderr, and the status.
out=$(QT_QPA_PLATFORM=offscreen timeout 60 "${run[@]}" "$scratch/prog/nutrevo" 2>&1 >/dev/null)
rc=$?
expect_words "$out" $rc
echo "offscreen: status $rc: $out"

# A screen: the box, closed with Invio, and then the status. On X11 Qt loads
# libdbus, which leaves a buffer unfreed at exit: under the leak checker that
# would turn the status into an abort.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export NUTREVO_RUN="${run[*]}" NUTREVO_EXE=$scratch/prog/nutrevo NUTREVO_ERR=$scratch/stderr
touch "$NUTREVO_ERR" && chmod 666 "$NUTREVO_ERR"
"$(dirname "$0")/under_xvfb.sh" -s "-ac -screen 0 1280x900x24" bash -c '
  $NUTREVO_RUN "$NUTREVO_EXE" 2>"$NUTREVO_ERR" & pid=$!
  for i in $(seq 1 150); do
    w=$(xdotool search --onlyvisible --name "^Nutrevo\$" 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    kill -0 $pid 2>/dev/null || { echo "ended without a box"; exit 1; }
    sleep 0.2
  done
  [ -n "$w" ] || { echo "no box"; kill $pid; exit 1; }
  xdotool windowfocus --sync "$w" && xdotool key Return
  for i in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
  done
  kill -0 $pid 2>/dev/null && { echo "still running after the box"; kill $pid; exit 1; }
  wait $pid; echo "status $?" >"$NUTREVO_ERR.rc"' || fail "with a screen"
rc=$(sed -n 's/^status //p' "$NUTREVO_ERR.rc")
expect_words "$(cat "$NUTREVO_ERR")" "${rc:-0}"
echo "with a screen: box shown, status $rc"
exit 0
