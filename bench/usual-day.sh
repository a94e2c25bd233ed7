#!/usr/bin/env bash
# A usual day filled with the keyboard alone, counted in keys and seconds:
# yesterday's card holds three meals of two foods each, composed in
# "Alimenti"; today the same meals are eaten. Log in, open the diary, a new
# card, the weight, the three meals, save. The shortest way the program allows
# is found as in keyboard-day.sh (keyday-driver.sh), so the same script counts
# a program that can repeat a day and one where every food is searched and
# weighed again.
#
#   bench/usual-day.sh [installed program folder]   (default: build/installed)
#
# Needs Xvfb, xdotool and faketime's library (yesterday's card is made by the
# program itself, its clock set a day back).
set -uo pipefail
cd "$(dirname "$0")/.."
installed=$(realpath "${1:-build/installed}")
[ -x "$installed/nutrevo" ] || { echo "no program in $installed (cmake --install first)"; exit 2; }
command -v xdotool >/dev/null && command -v Xvfb >/dev/null || { echo "needs xdotool and Xvfb"; exit 2; }
faketime_lib=$(find /usr/lib -name libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_lib" ] || { echo "needs faketime (apt-get install faketime)"; exit 2; }

. bench/keyday-driver.sh
start_x

back='f=Gestione_diario'
food='t=pasta k=Return k=Return t=80 k=Return t=mela k=Return k=Return t=150 k=Return'
meal() { # Alt key, window title
  printf 'k=alt+%s k=ctrl+k w=Alimenti_-_%s %s k=alt+a g=Alimenti %s' "$1" "$2" "$food" "$back"
}
meals="$(meal 1 Colazione) $(meal 5 Cena) $(meal 3 Pranzo)"
saved='k=ctrl+s w=^Nutrevo$ k=Return g=^Nutrevo$'
begin=(
  "login|w=Autenticazione t=nutrevo k=Return w=^_Nutrevo$"
  "start window|k=shift+Tab k=shift+Tab k=Return w=Apertura_diario|k=shift+Tab k=shift+Tab k=shift+Tab k=shift+Tab k=Return w=Apertura_diario|k=shift+Tab k=shift+Tab k=space w=Apertura_diario"
  "open the diary|k=Return w=Gestione_diario|k=space k=Return w=Gestione_diario"
)

# Yesterday, once: the card the usual day repeats.
steps=("${begin[@]}"
  "weight|t=72,5"
  "meals and save|$meals $saved $back c=yesterday"
)
prepare() {
  cp -r "$installed" "$1/prog"
  : >"$1/prog/Prova.dia"
  printf '[Dati Personali]\r\nNome=Mario Rossi\r\nPeso Obiettivo=70\r\n' >"$1/prog/Prova.ini"
}
# A card holds the meals' six foods as "<grams> g" in its texts.
foods_in_diary() { grep -ao '[0-9]\+ g' "$run/prog/Prova.dia" | wc -l; }
check() {
  case $1 in
  yesterday) [ "$(foods_in_diary)" -ge 6 ] ;;
  today) [ "$(foods_in_diary)" -ge 12 ] ;;
  esac
}
echo "Yesterday's card:"
launch="env LD_PRELOAD=$faketime_lib FAKETIME=-1d" shortest || { echo "yesterday's card could not be made"; exit 2; }
template=$work/yesterday
mv "$run/prog" "$template"
rm -rf "$work"/run*

# Today.
steps=("${begin[@]}"
  "new card|k=ctrl+n"
  "weight|k=alt+0 t=72,5"
  "meals and save|k=ctrl+r $saved $back c=today|$meals $saved $back c=today"
)
prepare() { cp -r "$template" "$1/prog"; }
echo "The usual day:"
shortest
