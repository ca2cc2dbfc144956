#!/usr/bin/env bash
# Start-up of the game's window against the least SDL2 program that shows a
# frame: the time from starting the program to the return of its first
# present, and the peak memory (the highest resident set, VmHWM) of the
# process up to its first frame and a little idle time after it. Runs
# inside an X display (make bench-arranque starts Xvfb), the programs taking
# turns, so that all of them meet the machine in the same state.
#   tools/bench_arranque.sh COLORINES VENTANA_MINIMA [RUNS]
#
# The game opens its window at the largest whole-number scale of 640 x 480
# that fits the screen. When that is more than 1, the bare program is also
# run at the game's scale, since a bigger window costs time and memory by
# itself; the goal is judged against the bare program at the game's size.
#
# Both programs write "primer fotograma MICROSECONDS" (calendar time) on
# standard error when COLORINES_MARCA_PRIMER_FOTOGRAMA=1, and take SIGTERM as
# a close request.
set -euo pipefail

[ -n "${DISPLAY:-}" ] || {
    echo "no X display: run it as tools/con_xvfb.sh $0 ..." >&2
    exit 1
}
JUEGO=$(realpath "$1")
MINIMA=$(realpath "$2")
VECES=${3:-11}
# Time within 1.10x of the bare window; memory within 1.05x, since the
# window needs little of its own beyond the game's picture.
META_TIEMPO=1.10
META_MEMORIA=1.05
TRABAJO=$(mktemp -d)
# A settings folder of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
PID=""

limpia() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$TRABAJO"
}
trap limpia EXIT

export COLORINES_MARCA_PRIMER_FOTOGRAMA=1

# Waits up to 10 s for the mark in $1; gives its time, in microseconds.
espera_marca() {
    local linea
    for _ in $(seq 1000); do
        linea=$(grep -m1 '^primer fotograma ' "$1" 2>/dev/null) && {
            echo "${linea##* }"
            return 0
        }
        sleep 0.002
    done
    echo "FAIL: no first-frame mark; the program wrote:" >&2
    cat "$1" >&2
    return 1
}

# Ends the program the way a close button would, and waits for it.
cierra() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Microseconds from start to the first frame, in a run of its own.
mide_tiempo() {
    local errores=$TRABAJO/errores inicio fin
    : >"$errores"
    (
        printf '%s' "${EPOCHREALTIME//[.,]/}" >"$TRABAJO/inicio"
        exec "$@" >/dev/null 2>"$errores"
    ) &
    PID=$!
    fin=$(espera_marca "$errores")
    inicio=$(cat "$TRABAJO/inicio")
    cierra "$PID"
    PID=""
    echo $((fin - inicio))
}

# Peak resident memory in kB, as the kernel counts it for the whole process,
# in a run of its own: up to its first frame and a little idle time after it,
# read while the program still runs. The maximum that time(1) reads once the
# program has ended counts the way it ends too: the bare window shuts SDL down
# and hands memory back first, and its maximum then comes out below the peak
# it had shown while running; the game ends without shutting SDL down.
mide_memoria() {
    local errores=$TRABAJO/errores pico
    : >"$errores"
    "$@" >/dev/null 2>"$errores" &
    PID=$!
    espera_marca "$errores" >/dev/null
    sleep 0.2
    pico=$(awk '/^VmHWM:/ { print $2 }' "/proc/$PID/status")
    cierra "$PID"
    PID=""
    echo "$pico"
}

# The game's window size, from a run that is not measured.
tamano_de_la_ventana() {
    # shellcheck disable=SC2034 # all set by the eval below
    local WINDOW X Y WIDTH HEIGHT SCREEN ventana
    "$JUEGO" >/dev/null 2>&1 &
    PID=$!
    ventana=$(timeout 10 xdotool search --sync --onlyvisible --pid "$PID" --name '^Colorines$' |
        head -n1)
    eval "$(xdotool getwindowgeometry --shell "$ventana")"
    cierra "$PID"
    PID=""
    echo "$WIDTH $HEIGHT"
}

mediana() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

read -r ancho alto < <(tamano_de_la_ventana)
escala=$((ancho / 640))
pantalla=$(xdpyinfo | awk '/dimensions:/ { print $2 }')

# Name, then command. The first is the baseline the brief sets; the one that
# judges the goal is the last bare one, the same size as the game's window.
nombres=("ventana_minima")
ordenes=("$MINIMA 1")
if [ "$escala" -gt 1 ]; then
    nombres+=("ventana_minima x$escala")
    ordenes+=("$MINIMA $escala")
fi
nombres+=("colorines")
ordenes+=("$JUEGO")

# One run of each first, unmeasured, so that none pays for a cold cache.
for orden in "${ordenes[@]}"; do
    # shellcheck disable=SC2086 # the command's words
    mide_tiempo $orden >/dev/null
done
for _ in $(seq "$VECES"); do
    for i in "${!ordenes[@]}"; do
        # shellcheck disable=SC2086
        mide_tiempo ${ordenes[$i]} >>"$TRABAJO/tiempo_$i"
        # shellcheck disable=SC2086
        mide_memoria ${ordenes[$i]} >>"$TRABAJO/memoria_$i"
    done
done

juego=$((${#ordenes[@]} - 1))
igual=$((juego - 1))
{
    for i in "${!ordenes[@]}"; do
        echo "$i ${nombres[$i]// /_} $(mediana <"$TRABAJO/tiempo_$i") $(mediana <"$TRABAJO/memoria_$i")"
    done
} | awk -v veces="$VECES" -v meta_t="$META_TIEMPO" -v meta_m="$META_MEMORIA" -v juego="$juego" -v igual="$igual" \
    -v pantalla="$pantalla" -v ventana="${ancho}x${alto}" \
    -v r="${SDL_RENDER_DRIVER:-default}" -v f="${SDL_FRAMEBUFFER_ACCELERATION:-default}" '
function veredicto(x, meta) { return x <= meta ? "within goal" : "OVER GOAL" }
{ nombre[$1] = $2; gsub("_", " ", nombre[$1]); t[$1] = $3; m[$1] = $4 }
END {
    printf "Start-up on a %s screen, game window %s (SDL_RENDER_DRIVER=%s, SDL_FRAMEBUFFER_ACCELERATION=%s)\n", pantalla, ventana, r, f
    printf "median of %d runs each:\n", veces
    printf "  %-26s %16s %14s\n", "", "to first frame", "peak memory"
    for (i = 0; i <= juego; i++)
        printf "  %-26s %13.1f ms %11.1f MB\n", nombre[i], t[i] / 1000, m[i] / 1024
    for (i = 0; i < juego; i++)
        printf "  %-26s %15.2fx %13.2fx\n", "ratio to " nombre[i], t[juego] / t[i], m[juego] / m[i]
    printf "  goal against the bare window of the same size: time at most %.2fx, %s; memory at most %.2fx, %s\n", \
        meta_t, veredicto(t[juego] / t[igual], meta_t), meta_m, veredicto(m[juego] / m[igual], meta_m)
}'
