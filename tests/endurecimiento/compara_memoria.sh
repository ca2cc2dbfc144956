#!/usr/bin/env bash
# Memory does not grow with the games played: the peak after 1000 games is
# within 1% of the peak after 10.
#   compara_memoria.sh MUCHAS_PARTIDAS
set -euo pipefail

programa=$1
# Address-space randomisation moves the heap and the stack by a page or more
# from one run to the next, which alone is about 1% of this small a process;
# without it, two runs of the same length give the same figure.
fijo=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fijo=(setarch "$(uname -m)" -R)
fi

pico() {
    local salida
    salida=$("${fijo[@]}" "$programa" "$1") || { echo "FAIL: $programa $1" >&2; exit 1; }
    echo "$salida" >&2
    sed -n 's/.*peak RSS \([0-9]*\) kB.*/\1/p' <<<"$salida"
}

# Even without randomisation the figure moves by a page or so from run to
# run on a busy machine: the lowest of five runs each. Runs take a fraction
# of a second.
[ ${#fijo[@]} -ne 0 ] || echo "(randomisation cannot be turned off here)" >&2
# sed reads to the end: head could leave sort writing to a closed pipe.
minimo() { for _ in 1 2 3 4 5; do pico "$1"; done | sort -n | sed -n 1p; }
diez=$(minimo 10)
mil=$(minimo 1000)

if [ $((mil * 100)) -gt $((diez * 101)) ]; then
    echo "FAIL: peak RSS $mil kB after 1000 games, more than 1% over $diez kB after 10" >&2
    exit 1
fi
echo "peak RSS after 10 games: $diez kB; after 1000 games: $mil kB"
