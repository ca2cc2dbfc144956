#!/usr/bin/env bash
# Runs each part of make test, one after the other, every one even after
# another has failed; then a table of how each went and what it took. What
# several parts need (PREVIOS: the packages, the builds) is made first, on a
# line of its own, and then not remade for each part, so that each part's
# time is its own. Fails when any part failed.
#   tools/cada_parte.sh MAKE "PREVIOS..." PARTE...
set -uo pipefail

make=${1:?uso: cada_parte.sh MAKE "PREVIOS..." PARTE...}
previos=${2?uso: cada_parte.sh MAKE "PREVIOS..." PARTE...}
shift 2
trap 'echo "make test: interrupted" >&2; exit 130' INT TERM

ahora() { date +%s.%N; }
resultados=()
mal=0
inicio=$(ahora)
# Made once, here: a part made after them takes them as they are.
viejos=()
if [ -n "$previos" ]; then
    desde=$(ahora)
    # shellcheck disable=SC2086 # a list of make targets
    $make --no-print-directory $previos
    estado=$?
    segundos=$(awk -v a="$desde" -v b="$(ahora)" 'BEGIN { printf "%.0f", b - a }')
    if [ "$estado" = 0 ]; then que=passed; else que="FAILED ($estado)"; mal=1; fi
    resultados+=("$(printf '  %-24s %-12s %6s s' "(builds)" "$que" "$segundos")")
    # Failed, each part tries them again, and fails with its own message.
    [ "$estado" = 0 ] && for p in $previos; do viejos+=(-o "$p"); done
fi
for parte in "$@"; do
    desde=$(ahora)
    $make --no-print-directory "${viejos[@]}" "$parte"
    estado=$?
    segundos=$(awk -v a="$desde" -v b="$(ahora)" 'BEGIN { printf "%.0f", b - a }')
    if [ "$estado" = 0 ]; then que=passed; else que="FAILED ($estado)"; mal=1; fi
    resultados+=("$(printf '  %-24s %-12s %6s s' "$parte" "$que" "$segundos")")
done
total=$(awk -v a="$inicio" -v b="$(ahora)" 'BEGIN { printf "%.0f", b - a }')

echo
echo "make test, part by part:"
printf '%s\n' "${resultados[@]}"
printf '  %-24s %-12s %6s s\n' "all" "$([ $mal = 0 ] && echo passed || echo FAILED)" "$total"
exit $mal
