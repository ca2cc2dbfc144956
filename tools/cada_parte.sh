#!/usr/bin/env bash
# Runs each part of make test, one after the other, every one even after
# another has failed; then a table of how each went and what it took (a
# part's time includes building what it needs and nothing before it has
# built). Fails when any part failed.
#   tools/cada_parte.sh MAKE PARTE...
set -uo pipefail

make=${1:?uso: cada_parte.sh MAKE PARTE...}
shift
trap 'echo "make test: interrupted" >&2; exit 130' INT TERM

ahora() { date +%s.%N; }
resultados=()
mal=0
inicio=$(ahora)
for parte in "$@"; do
    desde=$(ahora)
    $make --no-print-directory "$parte"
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
