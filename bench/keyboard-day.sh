#!/usr/bin/env bash
# A day of work with the keyboard alone, counted in keys: log in, open a
# diary, type the weight, compose three meals of two foods each in "Alimenti",
# save, look at the trend, print the card to a PDF file and export the diary.
# It drives the installed program under a private Xvfb with xdotool and prints
# how many keys it sent (a chord such as Ctrl+S is one key, typed text one key
# a character).
#
# Each step lists its ways, shortest first (keyday-driver.sh tries them). A
# step with no way left ends the run with the keys counted up to there. Add a
# way to a step when a window changes.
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

. bench/keyday-driver.sh
start_x

# The day: one line a step, "name|way|way..." (the ways' tokens: keyday-driver.sh).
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

prepare() {
  cp -r "$installed" "$1/prog"
  : >"$1/prog/Prova.dia"
  printf '[Dati Personali]\r\nNome=Mario Rossi\r\nPeso Obiettivo=70\r\n' >"$1/prog/Prova.ini"
}

# The checks of the files the day writes, in the run's program folder and home.
check() {
  case $1 in
  saved) [ "$(stat -c %s "$run/prog/Prova.dia")" -eq 2166 ] &&
    [ "$(grep -ao '[0-9]\+ g' "$run/prog/Prova.dia" | wc -l)" -ge 6 ] ;;
  printed) [ -n "$(find "$run/home" -name '*.pdf' -size +1k 2>/dev/null)" ] ;;
  exported) [ -s "$run/prog/Diario_Alimentare.xls" ] ;;
  esac
}

shortest
