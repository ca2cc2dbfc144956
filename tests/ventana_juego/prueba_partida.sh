# The game in a real window: the first prompt, a new game, a click that
# removes a group read off the screen and the board settling as the rules
# say, the counter box armed, ESC, and a close request during a game.
#   prueba_partida.sh COLORINES COLORINES_GUION COMPRUEBA_PANTALLA
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped (make test runs this under Xvfb)"
    exit 77
fi

JUEGO=$1
GUION=$2
COMPRUEBA=$3
TRABAJO=$(mktemp -d)
JUEGO_PID=""
GESTOR_PID=""
VENTANA=""

limpia() {
    [ -n "$JUEGO_PID" ] && kill "$JUEGO_PID" 2>/dev/null || true
    [ -n "$GESTOR_PID" ] && kill "$GESTOR_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$TRABAJO"
}
trap limpia EXIT

falla() {
    echo "FAIL: $*" >&2
    exit 1
}

reintenta() {
    local segundos=$1
    shift
    local i
    for i in $(seq $((segundos * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

arranca_juego() {
    "$JUEGO" >"$TRABAJO/salida" 2>&1 &
    JUEGO_PID=$!
    VENTANA=$(timeout 10 xdotool search --sync --onlyvisible --pid "$JUEGO_PID" --name '^Colorines$' |
        head -n1) || true
    [ -n "$VENTANA" ] || falla "no window titled Colorines"
    xdotool windowactivate --sync "$VENTANA" 2>/dev/null || true
}

# The window's picture, cut out of its letterbox and brought back to 640 x 480.
escala=1
desde_x=0
desde_y=0
mide_ventana() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$VENTANA")"
    local ex=$((WIDTH / 640)) ey=$((HEIGHT / 480))
    escala=$((ex < ey ? ex : ey))
    desde_x=$(((WIDTH - 640 * escala) / 2))
    desde_y=$(((HEIGHT - 480 * escala) / 2))
}
captura() {
    mide_ventana
    xwd -id "$VENTANA" -silent | convert xwd:- \
        -crop "$((640 * escala))x$((480 * escala))+${desde_x}+${desde_y}" +repage \
        -sample 640x480 png:"$1"
}

# Clicks at a point of the 640 x 480 screen.
pulsa() {
    mide_ventana
    xdotool mousemove --window "$VENTANA" $((desde_x + $1 * escala + escala / 2)) \
        $((desde_y + $2 * escala + escala / 2)) click 1
}

muestra() {
    captura "$TRABAJO/ahora.png" && "$COMPRUEBA" igual "$TRABAJO/ahora.png" "$@" 2>/dev/null
}

color_en() {
    captura "$TRABAJO/ahora.png"
    "$COMPRUEBA" color "$TRABAJO/ahora.png" "$1" "$2"
}

# The expected pictures, made by the same game on the virtual machine.
cat >"$TRABAJO/esperadas.guion" <<GUION
espera 0.5
captura $TRABAJO/pregunta.png
tecla S
espera 0.5
captura $TRABAJO/partida.png
GUION
"$GUION" "$TRABAJO/esperadas.guion" >/dev/null 2>&1 || true
[ -s "$TRABAJO/partida.png" ] || falla "the script runner made no pictures"

openbox >/dev/null 2>&1 &
GESTOR_PID=$!
reintenta 10 wmctrl -m >/dev/null 2>&1 || falla "openbox did not start"

arranca_juego
reintenta 5 muestra "$TRABAJO/pregunta.png" || falla "the first prompt does not show"

xdotool key --window "$VENTANA" shift+s
reintenta 5 muestra "$TRABAJO/partida.png" resto || falla "S does not show the game screen"

captura "$TRABAJO/antes.png"
donde=$("$COMPRUEBA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentado.png") ||
    falla "no group to click on the board"
# Let the button be seen up once before the click, as the latch needs.
sleep 0.2
pulsa $donde
reintenta 5 muestra "$TRABAJO/asentado.png" tablero ||
    falla "the board did not settle as the rules say after a click at $donde"

pulsa 340 50
caja_roja() { [ "$(color_en 285 35)" = 4 ]; }
reintenta 5 caja_roja || falla "the counter box is not red after a click on it"

# The game may be gone before the key's release is sent: only the exit
# status tells.
xdotool key --window "$VENTANA" Escape 2>/dev/null || true
reintenta 5 bash -c "! kill -0 $JUEGO_PID 2>/dev/null" || falla "ESC did not end the program"
estado=0
wait "$JUEGO_PID" || estado=$?
JUEGO_PID=""
[ "$estado" = 0 ] || falla "exit status $estado after ESC"

# A close request in a game ends the program at once with status 0.
arranca_juego
xdotool key --window "$VENTANA" shift+s
reintenta 5 muestra "$TRABAJO/partida.png" resto || falla "the second game does not show"
wmctrl -c Colorines || true
reintenta 1 bash -c "! kill -0 $JUEGO_PID 2>/dev/null" || falla "still running 1 s after a close request"
estado=0
wait "$JUEGO_PID" || estado=$?
JUEGO_PID=""
[ "$estado" = 0 ] || falla "exit status $estado after a close request"
echo ok
