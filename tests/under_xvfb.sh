#!/usr/bin/env bash
# Runs a command under an X server of its own:
#   under_xvfb.sh [-s "SERVER ARGS"] COMMAND...
# The server picks a free display itself and says which once it accepts
# clients (-displayfd), so tests started side by side never take the same
# display, as "xvfb-run -a" can when two look for a free one at once.
set -u
args="-screen 0 1600x1000x24"
if [ "${1:-}" = "-s" ]; then
  args=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: under_xvfb.sh [-s \"SERVER ARGS\"] COMMAND..."; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 2; }

tmp=$(mktemp -d) || exit 2
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck disable=SC2086 # the server arguments are words on purpose
Xvfb -displayfd 3 -nolisten tcp $args 3>"$tmp/display" 2>"$tmp/server.log" &
xpid=$!
# Written by the server when it is ready: there is nothing to guess at.
for _ in $(seq 1 600); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xpid" 2>/dev/null || { echo "Xvfb did not start:"; cat "$tmp/server.log"; exit 2; }
  sleep 0.1
done
n=$(head -n 1 "$tmp/display")
[ -n "$n" ] || { echo "Xvfb named no display within 60 s"; exit 2; }
export DISPLAY=":$n"
unset XAUTHORITY
"$@"
rc=$?
exit $rc
