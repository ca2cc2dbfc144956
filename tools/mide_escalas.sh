#!/usr/bin/env bash
# Measures the window in full screen on a 3840 x 2160 screen under Xvfb, on
# the software path (the picture written straight into the window's pixels),
# side by side in one run for each size mode given:
#  - the time from a click to the presented frame that shows its effect,
#    worst and median of 20, from the game's own trace (COLORINES_TRAZA=1):
#    clicks on the counter box, which redraw the box, and S at the prompt,
#    whose deal redraws the whole picture (a new program each time);
#  - the CPU used by the idle game over a few seconds.
# entera is the whole scale (2560 x 1920) every mode showed before; llena
# fills the height (2880 x 2160, 4.5 device pixels a picture pixel).
#   tools/mide_escalas.sh [build/colorines [build/tests/ventana_juego/mira_escalada [MODO...]]]
# SIN_ESCALA=1 gives the program no --escala, for a build from before the
# modes (measure it as entera).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${MIDE_ESCALAS_DENTRO:-}" != 1 ]; then
    MIDE_ESCALAS_DENTRO=1 CON_PANTALLA=3840x2160x24 exec tools/con_xvfb.sh "$0" "$@"
fi

JUEGO=${1:-build/colorines}
MIRA=${2:-build/tests/ventana_juego/mira_escalada}
shift $(($# > 2 ? 2 : $#))
MODOS=("$@")
[ ${#MODOS[@]} -gt 0 ] || MODOS=(entera llena)
SEGUNDOS=${SEGUNDOS:-5}
CLICS=20
TRABAJO=$(mktemp -d)
PIDS=()
limpia() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$TRABAJO"
}
trap limpia EXIT
export XDG_CONFIG_HOME=$TRABAJO/config

openbox --startup "touch $TRABAJO/gestor_listo" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -e "$TRABAJO/gestor_listo" ] && break; sleep 0.1; done
read -r PANTALLA_ANCHO PANTALLA_ALTO < <(xdotool getdisplaygeometry)

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
porcentaje() { awk -v d="$1" -v hz="$hz" -v s="$SEGUNDOS" 'BEGIN { printf "%.1f", 100 * d / (hz * s) }'; }
# The milliseconds from each event named $1 to the present after it.
latencias_de() {
    awk -v que="$1" '
        $1 == que && (que != "raton" || $3 == "abajo") { desde = $2 }
        $1 == "presenta" && desde { printf "%.1f\n", ($2 - desde) / 1000; desde = 0 }
    ' "${@:2}" | sort -n
}
resumen() {
    local n mediana maxima
    n=$(echo "$1" | grep -c . || true)
    mediana=$(echo "$1" | awk -v n="$n" 'NR == int((n + 1) / 2)')
    maxima=$(echo "$1" | tail -n1)
    echo "over $n: median ${mediana} ms, worst ${maxima} ms (goal 16.7 ms)"
}

# Starts the game in full screen in mode $1, tracing to $2; sets juego and
# ventana.
arranca_en_pantalla_completa() {
    local opciones=(--escala "$1")
    [ "${SIN_ESCALA:-}" = 1 ] && opciones=()
    COLORINES_TRAZA=1 "$JUEGO" "${opciones[@]}" 2>"$2" &
    juego=$!
    PIDS+=("$juego")
    ventana=$(timeout 10 xdotool search --sync --onlyvisible --pid "$juego" --name '^Colorines$' | head -n1)
    xdotool windowactivate --sync "$ventana"
    xdotool key --window "$ventana" alt+Return
    for _ in $(seq 100); do
        [ "$(geometria "$ventana")" = "$PANTALLA_ANCHO $PANTALLA_ALTO" ] && break
        sleep 0.05
    done
}

geometria() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$WIDTH $HEIGHT"
}

for modo in "${MODOS[@]}"; do
    traza=$TRABAJO/traza_$modo
    arranca_en_pantalla_completa "$modo" "$traza"
    xdotool key --window "$ventana" shift+s
    sleep 1

    antes=$(ticks "$juego")
    sleep "$SEGUNDOS"
    uso=$(porcentaje $(($(ticks "$juego") - antes)))

    # Clicks on the counter box: each one redraws the box, so the first
    # present after the button goes down shows the click's effect.
    read -r cx cy < <("$MIRA" punto "$PANTALLA_ANCHO" "$PANTALLA_ALTO" "$modo" 340 50)
    read -r ancho alto x y < <("$MIRA" encuadre "$PANTALLA_ANCHO" "$PANTALLA_ALTO" "$modo")
    for _ in $(seq "$CLICS"); do
        xdotool mousemove --window "$ventana" "$cx" "$cy" click 1
        sleep 0.3
    done
    kill "$juego" 2>/dev/null || true
    wait "$juego" 2>/dev/null || true
    clics=$(latencias_de raton "$traza")

    # The prompt waits for its key: once the window has shown it, S.
    for i in $(seq "$CLICS"); do
        arranca_en_pantalla_completa "$modo" "$TRABAJO/reparto_${modo}_$i"
        for _ in $(seq 100); do
            grep -q '^presenta' "$TRABAJO/reparto_${modo}_$i" && break
            sleep 0.05
        done
        sleep 0.2
        xdotool key --window "$ventana" shift+s
        for _ in $(seq 100); do
            [ "$(latencias_de tecla "$TRABAJO/reparto_${modo}_$i" | grep -c .)" -ge 1 ] && break
            sleep 0.05
        done
        kill "$juego" 2>/dev/null || true
        wait "$juego" 2>/dev/null || true
    done
    repartos=$(latencias_de tecla "$TRABAJO"/reparto_"${modo}"_*)

    echo "$modo, full screen at ${PANTALLA_ANCHO}x${PANTALLA_ALTO}, picture ${ancho}x${alto} at ($x, $y):"
    echo "  click on the counter box to presented frame $(resumen "$clics")"
    echo "  S at the prompt to the dealt board presented $(resumen "$repartos")"
    echo "  idle CPU over ${SEGUNDOS} s: ${uso}% of a core"
done
