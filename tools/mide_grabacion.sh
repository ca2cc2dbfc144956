#!/usr/bin/env bash
# What recording costs, side by side in one run: two games in two Xvfb
# displays of their own, one with --graba, the pointer moving over each all
# the time (a position a frame, a click on the counter box every 0.3 s):
#  - the CPU each game used over the same seconds;
#  - the time from each click to the presented frame that shows it, from the
#    game's own trace (COLORINES_TRAZA=1: "raton T abajo", "presenta T ...").
#   tools/mide_grabacion.sh [build/colorines]
set -euo pipefail
cd "$(dirname "$0")/.."
JUEGO=${1:-build/colorines}
SEGUNDOS=${SEGUNDOS:-20}
TRABAJO=$(mktemp -d)
# A settings folder of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
PIDS=()
limpia() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$TRABAJO"
}
trap limpia EXIT

# An X display of its own for each game: one pointer cannot move over two
# windows at once. Sets PANTALLA.
abre_pantalla() {
    local listo=$TRABAJO/listo_$1
    Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset -displayfd 3 3>"$listo" >/dev/null 2>&1 &
    PIDS+=($!)
    for _ in $(seq 100); do
        [ -s "$listo" ] && break
        sleep 0.1
    done
    [ -s "$listo" ] || { echo "Xvfb did not start" >&2; exit 1; }
    PANTALLA=":$(head -n1 "$listo")"
}

# Starts a game in display $1 with the options that follow, into a new
# game; sets PID and VENTANA.
arranca() {
    local pantalla=$1 nombre=$2
    shift 2
    DISPLAY=$pantalla SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
        COLORINES_TRAZA=1 "$JUEGO" "$@" >/dev/null 2>"$TRABAJO/traza_$nombre" &
    PID=$!
    PIDS+=("$PID")
    VENTANA=$(DISPLAY=$pantalla timeout 10 xdotool search --sync --onlyvisible --pid "$PID" --name '^Colorines$' | head -n1)
    DISPLAY=$pantalla xdotool key --window "$VENTANA" shift+s
}

# One xdotool for the whole run: circles over the board at a position a
# frame, and a click on the counter box every 18 positions.
mueve() {
    local pantalla=$1 ventana=$2 n=$3 orden=() i x y
    for ((i = 0; i < n; i++)); do
        x=$((640 + 300 * (i % 40 < 20 ? i % 20 : 20 - i % 20) / 10 - 300))
        y=$((480 + 200 * ((i + 10) % 40 < 20 ? (i + 10) % 20 : 20 - (i + 10) % 20) / 10 - 200))
        orden+=(mousemove --window "$ventana" "$x" "$y" sleep 0.016)
        if ((i % 18 == 17)); then orden+=(mousemove --window "$ventana" 680 100 click 1); fi
    done
    DISPLAY=$pantalla xdotool "${orden[@]}" >/dev/null 2>&1 &
    PIDS+=($!)
}

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
porcentaje() { awk -v d="$1" -v hz="$hz" -v s="$SEGUNDOS" 'BEGIN { printf "%.2f", 100 * d / (hz * s) }'; }

latencias() {
    awk '
        $1 == "raton" && $3 == "abajo" { pulsado = $2 }
        $1 == "presenta" && pulsado { printf "%.2f\n", ($2 - pulsado) / 1000; pulsado = 0 }
    ' "$1" | sort -n
}
mediana() { awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }

abre_pantalla sin
pantalla_sin=$PANTALLA
abre_pantalla con
pantalla_con=$PANTALLA
arranca "$pantalla_sin" sin
sin=$PID ventana_sin=$VENTANA
arranca "$pantalla_con" con --graba "$TRABAJO/partida.guion"
con=$PID ventana_con=$VENTANA
sleep 1
# Some frames more than the measured seconds, so both keep moving throughout.
posiciones=$((SEGUNDOS * 60 + 120))
mueve "$pantalla_sin" "$ventana_sin" "$posiciones"
mueve "$pantalla_con" "$ventana_con" "$posiciones"
sleep 1
sin_antes=$(ticks "$sin")
con_antes=$(ticks "$con")
sleep "$SEGUNDOS"
uso_sin=$(porcentaje $(($(ticks "$sin") - sin_antes)))
uso_con=$(porcentaje $(($(ticks "$con") - con_antes)))

lat_sin=$(latencias "$TRABAJO/traza_sin")
lat_con=$(latencias "$TRABAJO/traza_con")
echo "recording, side by side over ${SEGUNDOS} s with the pointer moving all the time ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)):"
echo "  CPU: without ${uso_sin}% of a core, with --graba ${uso_con}%, difference $(awk -v a="$uso_con" -v b="$uso_sin" 'BEGIN { printf "%+.2f", a - b }') points (goal: at most +0.5)"
printf '  click to frame, median over %s and %s clicks: without %s ms, with --graba %s ms (goal: at most 1 ms more)\n' \
    "$(echo "$lat_sin" | grep -c .)" "$(echo "$lat_con" | grep -c .)" \
    "$(echo "$lat_sin" | mediana)" "$(echo "$lat_con" | mediana)"
echo "  recorded: $(wc -l <"$TRABAJO/partida.guion") lines, $(stat -c %s "$TRABAJO/partida.guion") bytes"
