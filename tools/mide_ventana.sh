#!/usr/bin/env bash
# Measures the real window under Xvfb, side by side in one run:
#  - the CPU used by an idle game over 10 s, against a busy loop's;
#  - the time from a click to the presented frame that shows its effect,
#    from the game's own trace (COLORINES_TRAZA=1 prints "raton T" when a
#    button event arrives and "presenta T" after each present, T in
#    microseconds of the realtime clock).
#   tools/mide_ventana.sh [build/colorines]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
    exec tools/con_xvfb.sh "$0" "$@"
fi

JUEGO=${1:-build/colorines}
SEGUNDOS=${SEGUNDOS:-10}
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

hz=$(getconf CLK_TCK)
# CPU ticks (user + system) used so far by a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
porcentaje() { awk -v d="$1" -v hz="$hz" -v s="$SEGUNDOS" 'BEGIN { printf "%.1f", 100 * d / (hz * s) }'; }

COLORINES_TRAZA=1 "$JUEGO" 2>"$TRABAJO/traza" &
juego=$!
PIDS+=("$juego")
ventana=$(timeout 10 xdotool search --sync --onlyvisible --pid "$juego" --name '^Colorines$' | head -n1)
xdotool key --window "$ventana" shift+s
sleep 1

bash -c 'while :; do :; done' &
ocupado=$!
PIDS+=("$ocupado")
# Both over the same seconds.
juego_antes=$(ticks "$juego")
ocupado_antes=$(ticks "$ocupado")
sleep "$SEGUNDOS"
uso_juego=$(porcentaje $(($(ticks "$juego") - juego_antes)))
uso_ocupado=$(porcentaje $(($(ticks "$ocupado") - ocupado_antes)))
kill "$ocupado"

# Clicks on the counter box: each one redraws the box, so the first present
# after the button goes down shows the click's effect.
eval "$(xdotool getwindowgeometry --shell "$ventana")"
escala=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
cx=$(((WIDTH - 640 * escala) / 2 + 340 * escala))
cy=$(((HEIGHT - 480 * escala) / 2 + 50 * escala))
for _ in $(seq 20); do
    xdotool mousemove --window "$ventana" "$cx" "$cy" click 1
    sleep 0.3
done
latencias=$(awk '
    $1 == "raton" && $3 == "abajo" { pulsado = $2 }
    $1 == "presenta" && pulsado { printf "%.1f\n", ($2 - pulsado) / 1000; pulsado = 0 }
' "$TRABAJO/traza" | sort -n)
n=$(echo "$latencias" | grep -c . || true)
mediana=$(echo "$latencias" | awk -v n="$n" 'NR == int((n + 1) / 2)')
maxima=$(echo "$latencias" | tail -n1)

echo "CPU over ${SEGUNDOS} s: idle game ${uso_juego}% of a core, busy loop ${uso_ocupado}%"
echo "latencies (ms):" $latencias
echo "click to presented frame over $n clicks: median ${mediana} ms, worst ${maxima} ms (one frame is 16.7 ms)"
