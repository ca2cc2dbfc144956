#!/usr/bin/env bash
# Memory does not grow with the games played: after 1000 games the
# process's own memory (anonymous: heap, stack, data) is within 1% of the peak
# after 10 over what it was after 10. A leak grows that memory; the rest of
# the resident set is the libraries' pages mapped in, whose number the page
# cache decides: the kernel maps a file page's cached neighbours with it, and
# on a busy machine the peak moved by 64 kB (16 pages) between runs of the same
# length, more than 1%.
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

# "PEAK ANONYMOUS" in kB, from a run of $1 games.
mide() {
    local salida
    salida=$("${fijo[@]}" "$programa" "$1") || { echo "FAIL: $programa $1" >&2; exit 1; }
    echo "$salida" >&2
    sed -n 's/.*peak RSS \([0-9]*\) kB, anonymous \([0-9]*\) kB.*/\1 \2/p' <<<"$salida"
}

# Even without randomisation the figures move by a page or so from run to
# run on a busy machine: the lowest of five runs each. Runs take a fraction
# of a second.
[ ${#fijo[@]} -ne 0 ] || echo "(randomisation cannot be turned off here)" >&2
# sed reads to the end: head could leave sort writing to a closed pipe.
minimo() { for _ in 1 2 3 4 5; do mide "$1"; done | sort -n -k"$2" | sed -n 1p; }
read -r pico_diez _ < <(minimo 10 1)
read -r _ propia_diez < <(minimo 10 2)
read -r pico_mil _ < <(minimo 1000 1)
read -r _ propia_mil < <(minimo 1000 2)

crecimiento=$((propia_mil - propia_diez))
if [ $((crecimiento * 100)) -gt "$pico_diez" ]; then
    echo "FAIL: the process's own memory grew by $crecimiento kB from 10 games to 1000," \
        "more than 1% of the peak RSS of $pico_diez kB" >&2
    exit 1
fi
echo "after 10 games: peak RSS $pico_diez kB, own memory $propia_diez kB;" \
    "after 1000 games: peak RSS $pico_mil kB, own memory $propia_mil kB"
