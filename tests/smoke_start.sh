#!/usr/bin/env bash
# Starts the installed program under a real X server and waits for its first
# window. Run by CTest with the build folder as working directory.
set -u
exe=${1:?installed executable}
title=${2:- Nutrevo}
shot=${3:-}
[ -x "$exe" ] || { echo "not installed: $exe"; exit 1; }
export NUTREVO_SMOKE_EXE=$exe NUTREVO_SMOKE_TITLE=$title NUTREVO_SMOKE_SHOT=$shot
exec "$(dirname "$0")/under_xvfb.sh" -s "-screen 0 1600x1000x24" bash -c '
  "$NUTREVO_SMOKE_EXE" & pid=$!
  for i in $(seq 1 100); do
    if xwininfo -root -tree | grep -q "\"$NUTREVO_SMOKE_TITLE\""; then
      echo "window \"$NUTREVO_SMOKE_TITLE\" shown"
      [ -n "$NUTREVO_SMOKE_SHOT" ] && command -v import >/dev/null && import -window root "$NUTREVO_SMOKE_SHOT"
      kill $pid; wait $pid 2>/dev/null; exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "program ended before showing its window"; exit 1; }
    sleep 0.2
  done
  echo "no window \"$NUTREVO_SMOKE_TITLE\" within 20 s"; xwininfo -root -tree | head -40
  kill $pid; exit 1'
