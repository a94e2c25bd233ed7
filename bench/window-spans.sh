#!/usr/bin/env bash
# The whole-diary windows as a user meets them: from the key that opens the
# window to the window on the screen, in the installed program under a private
# Xvfb, for diaries of several sizes; each beside the time `cat` takes to read
# the same diary in the same run (the file in the page cache for both, as it
# is once the diary is open). The body mass index window, which reads no
# diary, is the floor of every window here: what showing a window costs, and
# the few milliseconds of xdotool and of the 20 ms polling that finds it.
#
#   bench/window-spans.sh [build folder] [cards...]   (default: build 1000 100000)
#
# The build folder holds the installed program (cmake --install build --prefix
# build/installed) and bench/make_diary. A diary of 1,000,000 cards takes about
# 2.2 GB of /tmp. Needs Xvfb and xdotool (scripts/install-deps.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true
[ $# -gt 0 ] || set -- 1000 100000
installed=$build/installed
[ -x "$installed/nutrevo" ] || { echo "no program in $installed (cmake --install first)"; exit 2; }
[ -x "$build/bench/make_diary" ] || { echo "no $build/bench/make_diary (cmake --build $build --target make_diary)"; exit 2; }
command -v xdotool >/dev/null && command -v Xvfb >/dev/null || { echo "needs xdotool and Xvfb"; exit 2; }

. bench/keyday-driver.sh
start_x
WAIT_SECONDS=120

back='f=Gestione_diario'
steps=(
  "login|w=Autenticazione t=nutrevo k=Return w=^_Nutrevo$"
  "start window|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=Return w=Apertura_diario|k=shift+Tab k=shift+Tab k=Return w=Apertura_diario"
  "open the diary|k=Return w=Gestione_diario"
  "no diary|k=ctrl+i w=Calcolo_Indice m=floor k=Escape g=Calcolo_Indice $back"
  "search|k=ctrl+f w=Trova_schede m=search k=Escape g=Trova_schede $back"
  "diary print|k=ctrl+shift+p w=Stampa_diario m=print k=Escape g=Stampa_diario $back"
  "trend|k=ctrl+g w=Andamento m=trend k=Escape g=Andamento $back"
  "export|k=ctrl+e w=Esporta_diario m=export k=Escape g=Esporta_diario $back"
)
prepare() {
  cp -r "$installed" "$1/prog"
  cp "$diary" "$1/prog/Prova.dia"
  printf '[Dati Personali]\r\nNome=Mario Rossi\r\nPeso Obiettivo=72\r\n' >"$1/prog/Prova.ini"
}
check() { :; }

# Milliseconds of one cat, timed by the shell itself.
cat_ms() {
  local TIMEFORMAT=%3R s
  s=$({ time cat "$1" >/dev/null; } 2>&1)
  awk -v s="$s" 'BEGIN { printf "%.0f", s * 1000 }'
}

printf '%-9s %-8s %9s %13s %8s %7s\n' cards window "span ms" "above floor" "cat ms" ratio
for cards in "$@"; do
  diary=$work/diary-$cards.dia
  "$build/bench/make_diary" "$diary" "$cards" || exit 2
  spans=()
  shortest >/dev/null || { echo "a window did not open at $cards cards"; exit 1; }
  # cat of the run's copy, read once before so that it is cached as the program had it.
  cat "$run/prog/Prova.dia" >/dev/null
  cat_ms=$(cat_ms "$run/prog/Prova.dia")
  # The ratio is that of the time above the floor, the diary's part, to cat's.
  for w in floor search print trend export; do
    awk -v c="$cards" -v w="$w" -v s="${spans[$w]}" -v f="${spans[floor]}" -v k="$cat_ms" \
      'BEGIN { a = s - f; printf "%-9d %-8s %9d %13d %8d %7s\n", c, w, s, a, k,
               (k > 0 && w != "floor" ? sprintf("x%.1f", a / k) : "-") }'
  done
  rm -rf "$work"/run* "$diary"
done
