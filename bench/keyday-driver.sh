# The driver of the keyboard-only days (keyboard-day.sh, usual-day.sh): a
# private Xvfb, the ways of each step tried shortest first, the keys counted.
# The script that sources it sets `installed`, the `steps` table and the
# functions `prepare RUNFOLDER` (puts the program and its files in
# RUNFOLDER/prog) and `check NAME`; `launch` may prefix the program's command.
#
# A way is tokens separated by blanks: k=KEY (one key, xdotool's name), t=TEXT
# (typed), w=TITLE (wait for a window whose title matches, and give it the
# focus), g=TITLE (wait until no such window is left), f=TITLE (give the window
# the focus: the desktop does it when a window closes), c=CHECK (the script's
# check), m=NAME (keep in spans[NAME] the milliseconds from the last key to
# what the last w= or g= waited for). Titles are extended regular expressions;
# "_" stands for a blank.
#
# A way whose visible outcome does not come starts the whole day again from a
# fresh copy with the step's next way, so the count is that of the shortest
# day the program allows.

work=$(mktemp -d)
declare -A spans=()
xpid=
ppid_=
cleanup() {
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  # KEEP=1 keeps the runs' folders (and a picture of the screen where a way failed).
  [ -n "${KEEP:-}" ] && echo "runs kept in $work" || rm -rf "$work"
}
trap cleanup EXIT

# A display of our own (again, if it went away during a run).
start_x() {
  local n
  xpid=
  for n in $(seq 50 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    sleep 1
    if kill -0 "$xpid" 2>/dev/null; then export DISPLAY=":$n"; return 0; fi
    xpid=
  done
  echo "no free X display"
  exit 2
}
title() { printf '%s' "${1//_/ }"; }
# Polls every 20 ms, for WAIT_SECONDS (8) at most; seen_at is when it came.
wait_for() { # title regex, present (1) or gone (0)
  local i
  for i in $(seq 1 $((${WAIT_SECONDS:-8} * 50))); do
    if [ -n "$(xdotool search --onlyvisible --name "$(title "$1")" 2>/dev/null)" ]; then
      [ "$2" = 1 ] && { seen_at=$(date +%s.%N); return 0; }
    else
      [ "$2" = 0 ] && { seen_at=$(date +%s.%N); return 0; }
    fi
    sleep 0.02
  done
  return 1
}
focus() {
  local w
  w=$(xdotool search --onlyvisible --name "$(title "$1")" 2>/dev/null | tail -n 1)
  [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null
  sleep 0.2
}

keys=0
# Runs one way; false when its outcome does not come.
way() {
  local tok
  for tok in $1; do
    case $tok in
    k=*) key_at=$(date +%s.%N); xdotool key --delay 40 "${tok#k=}"; keys=$((keys + 1)); sleep 0.05 ;;
    t=*) xdotool type --delay 40 "${tok#t=}"; keys=$((keys + ${#tok} - 2)) ;;
    w=*) wait_for "${tok#w=}" 1 || return 1; focus "${tok#w=}" ;;
    g=*) wait_for "${tok#g=}" 0 || return 1 ;;
    f=*) focus "${tok#f=}" ;;
    c=*) check "${tok#c=}" || return 1 ;;
    m=*) spans[${tok#m=}]=$(awk -v a="$key_at" -v b="$seen_at" 'BEGIN { printf "%.0f", (b - a) * 1000 }') ;;
    esac
  done
}

# One day from a fresh copy with the ways chosen; sets failed to the step that
# found no outcome (-1 when the day was done).
day() {
  run=$work/run$1
  mkdir -p "$run/home"
  prepare "$run"
  HOME=$run/home XDG_DATA_HOME=$run/home/.local/share XDG_CONFIG_HOME=$run/home/.config \
    ${launch:-} "$run/prog/nutrevo" >"$run/log" 2>&1 &
  ppid_=$!
  keys=0
  failed=-1
  broken=0
  local s parts
  for s in "${!steps[@]}"; do
    IFS='|' read -r -a parts <<<"${steps[$s]}"
    reached=$keys
    step_keys[s]=
    started=$(date +%s.%N)
    if ! way "${parts[$((choice[s] + 1))]}"; then
      failed=$s
      # A program or display that went away says nothing of the way.
      kill -0 "$ppid_" 2>/dev/null && kill -0 "$xpid" 2>/dev/null || broken=1
      [ -n "${KEEP:-}" ] && command -v import >/dev/null && import -window root "$run/failed.png"
      break
    fi
    step_keys[s]=$((keys - reached))
    step_secs[s]=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  done
  kill "$ppid_" 2>/dev/null
  wait "$ppid_" 2>/dev/null
  ppid_=
}

# The ways taken and the keys of each step done.
report() {
  local s parts
  for s in "${!steps[@]}"; do
    [ -n "${step_keys[s]:-}" ] || break
    IFS='|' read -r -a parts <<<"${steps[$s]}"
    printf '  %-16s %3d keys %6.1f s (way %d of %d)\n' "${parts[0]}" "${step_keys[s]}" \
      "${step_secs[s]}" $((choice[s] + 1)) $((${#parts[@]} - 1))
  done
}

# Finds the shortest day of `steps`: prints the ways taken and the keys, and
# returns 1 when a step has no way through.
shortest() {
  local s parts lost=0
  choice=()
  step_keys=()
  step_secs=()
  for s in "${!steps[@]}"; do choice[s]=0; done
  runs=0
  while :; do
    runs=$((runs + 1))
    day "$runs"
    [ "$failed" -lt 0 ] && break
    if [ "$broken" = 1 ]; then
      lost=$((lost + 1))
      [ "$lost" -le 3 ] || { echo "the program or the display keeps ending:"; tail -n 5 "$run/log"; exit 2; }
      kill -0 "$xpid" 2>/dev/null || start_x
      continue
    fi
    IFS='|' read -r -a parts <<<"${steps[$failed]}"
    if [ $((choice[failed] + 2)) -ge "${#parts[@]}" ]; then
      report
      echo "The day cannot be done by the keyboard: no way through step \"${parts[0]}\"."
      echo "Keys up to that step: $reached (found in $runs runs)"
      return 1
    fi
    choice[failed]=$((choice[failed] + 1))
  done
  report
  echo "Keys for the day: $keys (found in $runs runs)"
}
