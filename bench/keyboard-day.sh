#!/usr/bin/env bash
# A day of work with the keyboard alone, counted in keys: log in, open a
# diary, type the weight, compose three meals of two foods each in "Alimenti",
# save, look at the trend, print the card to a PDF file and export the diary.
# It drives the installed program under a private Xvfb with xdotool and prints
# how many keys it sent (a chord such as Ctrl+S is one key, typed text one key
# a character).
#
# Each step lists its ways, shortest first. A way whose visible outcome (a
# window that opens or closes, a file written) does not come starts the whole
# day again from a fresh copy with the step's next way, so the count is that of
# the shortest day the program allows. A step with no way left ends the run
# with the keys counted up to there. Add a way to a step when a window changes.
#
#   bench/keyboard-day.sh [installed program folder]   (default: build/installed)
#
# Needs Xvfb and xdotool (scripts/install-deps.sh installs both); the machine's
# load only makes it slower, never changes the count.
set -uo pipefail
cd "$(dirname "$0")/.."
installed=$(realpath "${1:-build/installed}")
[ -x "$installed/nutrevo" ] || { echo "no program in $installed (cmake --install first)"; exit 2; }
command -v xdotool >/dev/null && command -v Xvfb >/dev/null || { echo "needs xdotool and Xvfb"; exit 2; }

work=$(mktemp -d)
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
start_x

# The day: one line a step, "name|way|way...". A way is tokens separated by
# blanks: k=KEY (one key, xdotool's name), t=TEXT (typed), w=TITLE (wait for a
# window whose title matches, and give it the focus), g=TITLE (wait until no
# such window is left), f=TITLE (give the window the focus: the desktop does it
# when a window closes), c=CHECK (a check below). Titles are extended regular
# expressions; "_" stands for a blank.
back='f=Gestione_diario'
food='t=pasta k=Return k=Return t=80 k=Return t=mela k=Return k=Return t=150 k=Return'
steps=(
  "login|w=Autenticazione t=nutrevo k=Return w=^_Nutrevo$"
  "start window|k=shift+Tab k=shift+Tab k=Return w=Apertura_diario|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=Return w=Apertura_diario|k=shift+Tab k=shift+Tab k=space w=Apertura_diario"
  "open the diary|k=Return w=Gestione_diario|k=space k=Return w=Gestione_diario"
  "weight|t=72,5"
  "to breakfast|k=alt+1 k=ctrl+k w=Alimenti_-_Colazione|k=Return k=Return k=Return k=Return k=ctrl+k w=Alimenti_-_Colazione"
  "two foods|$food"
  "apply|k=alt+a g=Alimenti $back|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=Return g=Alimenti $back|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=space g=Alimenti $back"
  "to dinner|k=alt+5 k=ctrl+k w=Alimenti_-_Cena|$(printf 'k=shift+Tab %.0s' $(seq 10))k=ctrl+k w=Alimenti_-_Cena"
  "two foods|$food"
  "apply|k=alt+a g=Alimenti $back|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=Return g=Alimenti $back|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=space g=Alimenti $back"
  "to lunch|k=alt+3 k=ctrl+k w=Alimenti_-_Pranzo|$(printf 'k=shift+Tab %.0s' $(seq 22))k=ctrl+k w=Alimenti_-_Pranzo"
  "two foods|$food"
  "apply|k=alt+a g=Alimenti $back|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=Return g=Alimenti $back|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=space g=Alimenti $back"
  "save|k=ctrl+s w=^Nutrevo$ k=Return g=^Nutrevo$ $back c=saved"
  "trend|k=ctrl+g w=Andamento k=Escape g=Andamento $back"
  "print to PDF|k=ctrl+p w=Stampa_scheda k=Return w=^Stampa$ k=Return g=Stampa_scheda $back c=printed"
  "to the export|k=ctrl+e w=Esporta_diario|$(printf 'k=Tab %.0s' $(seq 13))k=space w=Esporta_diario"
  "export|k=Tab k=Return w=^Nutrevo$ k=Return w=^Nutrevo$ k=Escape w=Esporta_diario k=Escape g=Esporta_diario c=exported"
)

# The checks of the files the day writes, in the run's program folder and home.
check() {
  case $1 in
  saved) [ "$(stat -c %s "$run/prog/Prova.dia")" -eq 2166 ] &&
    [ "$(grep -ao '[0-9]\+ g' "$run/prog/Prova.dia" | wc -l)" -ge 6 ] ;;
  printed) [ -n "$(find "$run/home" -name '*.pdf' -size +1k 2>/dev/null)" ] ;;
  exported) [ -s "$run/prog/Diario_Alimentare.xls" ] ;;
  esac
}

title() { printf '%s' "${1//_/ }"; }
wait_for() { # title regex, present (1) or gone (0)
  local i
  for i in $(seq 1 80); do
    if [ -n "$(xdotool search --onlyvisible --name "$(title "$1")" 2>/dev/null)" ]; then
      [ "$2" = 1 ] && return 0
    else
      [ "$2" = 0 ] && return 0
    fi
    sleep 0.1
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
    k=*) xdotool key --delay 40 "${tok#k=}"; keys=$((keys + 1)); sleep 0.05 ;;
    t=*) xdotool type --delay 40 "${tok#t=}"; keys=$((keys + ${#tok} - 2)) ;;
    w=*) wait_for "${tok#w=}" 1 || return 1; focus "${tok#w=}" ;;
    g=*) wait_for "${tok#g=}" 0 || return 1 ;;
    f=*) focus "${tok#f=}" ;;
    c=*) check "${tok#c=}" || return 1 ;;
    esac
  done
}

# One day from a fresh copy with the ways chosen; sets failed to the step that
# found no outcome (-1 when the day was done).
day() {
  run=$work/run$1
  mkdir -p "$run/home"
  cp -r "$installed" "$run/prog"
  : >"$run/prog/Prova.dia"
  printf '[Dati Personali]\r\nNome=Mario Rossi\r\nPeso Obiettivo=70\r\n' >"$run/prog/Prova.ini"
  HOME=$run/home XDG_DATA_HOME=$run/home/.local/share XDG_CONFIG_HOME=$run/home/.config \
    "$run/prog/nutrevo" >"$run/log" 2>&1 &
  ppid_=$!
  keys=0
  failed=-1
  broken=0
  local s parts
  for s in "${!steps[@]}"; do
    IFS='|' read -r -a parts <<<"${steps[$s]}"
    reached=$keys
    step_keys[s]=
    if ! way "${parts[$((choice[s] + 1))]}"; then
      failed=$s
      # A program or display that went away says nothing of the way.
      kill -0 "$ppid_" 2>/dev/null && kill -0 "$xpid" 2>/dev/null || broken=1
      [ -n "${KEEP:-}" ] && command -v import >/dev/null && import -window root "$run/failed.png"
      break
    fi
    step_keys[s]=$((keys - reached))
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
    printf '  %-14s %3d keys (way %d of %d)\n' "${parts[0]}" "${step_keys[s]}" \
      $((choice[s] + 1)) $((${#parts[@]} - 1))
  done
}

choice=()
step_keys=()
for s in "${!steps[@]}"; do choice[s]=0; done
runs=0
lost=0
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
    exit 1
  fi
  choice[failed]=$((choice[failed] + 1))
done

report
echo "Keys for the day: $keys (found in $runs runs)"
