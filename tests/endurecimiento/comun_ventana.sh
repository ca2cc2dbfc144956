# Shared by the hardening tests of the real window: starts openbox and the
# game in the current X display, reads the window's picture, and waits.
#   source comun_ventana.sh COLORINES CAPTURA_VENTANA
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped (make test runs these under Xvfb)"
    exit 77
fi

JUEGO=$1
CAPTURA=$2
TRABAJO=$(mktemp -d)
# A settings file of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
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
    # What the window showed, left in the working directory to look at.
    for f in "$TRABAJO"/*.png; do
        [ -e "$f" ] && cp "$f" "fallo_$(basename "$f")"
    done
    [ -s "$TRABAJO/salida" ] && { echo "--- game output:" >&2; cat "$TRABAJO/salida" >&2; }
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../reintenta.sh"

arranca_gestor() {
    # Our own, replacing any other: one left over from a test before could
    # still be on its way out. Ready once it has run its start-up command: a
    # window mapped while it is still starting can wait forever to be shown.
    openbox --replace --startup "touch $TRABAJO/gestor_listo" >/dev/null 2>&1 &
    GESTOR_PID=$!
    reintenta 10 test -e "$TRABAJO/gestor_listo" || falla "openbox did not start"
    reintenta 10 wmctrl -m >/dev/null 2>&1 || falla "openbox did not start"
}

arranca_juego() {
    "$JUEGO" >"$TRABAJO/salida" 2>&1 &
    JUEGO_PID=$!
    VENTANA=$(timeout 10 xdotool search --sync --onlyvisible --pid "$JUEGO_PID" --name '^Colorines$' |
        head -n1) || true
    [ -n "$VENTANA" ] || falla "no window titled Colorines"
    # Top left, so that as much of the window as can be is on the screen.
    wmctrl -i -r "$VENTANA" -e 0,0,0,-1,-1
    activa
}

# Keys go wherever the focus is when they are pressed: activating a window
# that has it already can take it away for a moment, and a window just
# activated may get it a little later.
tiene_el_foco() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$VENTANA" ]; }
activa() {
    tiene_el_foco && return 0
    xdotool windowactivate --sync "$VENTANA" 2>/dev/null || true
    reintenta 5 tiene_el_foco || falla "the window does not get the keyboard focus"
}

# Sends keys to the window as a keyboard would.
teclea() {
    activa
    xdotool key "$@"
}

geometria() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$VENTANA")"
    echo "$WIDTH $HEIGHT"
}

tamano() { geometria | tr ' ' x; }
es_tamano() { [ "$(tamano)" = "$1" ]; }

# The window's picture, cut out of its letterbox: $1 gets the 640 x 480
# picture; fails when the window shows anything but the picture at a whole
# scale inside black bars.
captura() {
    local g
    g=$(geometria)
    xwd -id "$VENTANA" -silent 2>/dev/null | convert xwd:- png:"$TRABAJO/ventana.png" 2>/dev/null &&
        "$CAPTURA" recorta "$TRABAJO/ventana.png" "$1" $g 2>"$TRABAJO/recorte"
}

# The window shows the picture $1 (on the zone $2, if given).
muestra() {
    captura "$TRABAJO/ahora.png" && "$CAPTURA" igual "$TRABAJO/ahora.png" "$@" 2>/dev/null
}

# What the window shows, as captura_ventana lee reads it.
lectura() {
    captura "$TRABAJO/leida.png" && "$CAPTURA" lee "$TRABAJO/leida.png"
}
lee_como() { [ "$(lectura 2>/dev/null)" = "$1" ]; }
lee_que_empieza() { [[ "$(lectura 2>/dev/null)" == "$1"* ]]; }

# The window point over a point of the 640 x 480 picture, wherever the
# window puts the picture: the middle of that pixel's square.
punto_en_ventana() {
    local ancho alto escala
    read -r ancho alto <<<"$(geometria)"
    escala=$((ancho / 640 < alto / 480 ? ancho / 640 : alto / 480))
    echo $(((ancho - 640 * escala) / 2 + $1 * escala + escala / 2)) \
        $(((alto - 480 * escala) / 2 + $2 * escala + escala / 2))
}

# Clicks at a point of the picture; more xdotool commands may follow in the
# same call, at once (a plain click sleeps 100 ms after itself). The pointer
# gets there first: a press that came with its motion still on the way would
# be reported where the pointer was before.
pulsa() {
    local x=$1 y=$2
    shift 2
    xdotool mousemove --sync --window "$VENTANA" $(punto_en_ventana "$x" "$y")
    sleep 0.05
    xdotool click --delay 0 1 "$@"
}

# Presses a key and makes sure the X server delivered the press to the
# window, pressing again if not (a key pressed just after a long auto-repeat
# can go nowhere); gives how many presses it took. What the program does with
# a press it was given is then up to it alone.
pulsa_tecla_entregada() {
    local tecla=$1 intento
    for intento in 1 2 3; do
        xev -id "$VENTANA" -event keyboard >"$TRABAJO/xev" 2>&1 &
        local xev=$!
        sleep 0.2
        teclea "$tecla"
        sleep 0.3
        kill "$xev" 2>/dev/null || true
        wait "$xev" 2>/dev/null || true
        if grep -q '^KeyPress' "$TRABAJO/xev"; then
            echo "$intento"
            return 0
        fi
    done
    falla "the X server never delivered a press of $tecla to the window"
}

ahora_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs "$@"; the program must then end within $2 ms with status $3.
# $1 names the state, for the messages.
termina_tras() {
    local que=$1 limite=$2 esperado=$3 desde ms estado=0
    shift 3
    desde=$(ahora_ms)
    "$@"
    while kill -0 "$JUEGO_PID" 2>/dev/null && [ $(($(ahora_ms) - desde)) -lt 5000 ]; do
        sleep 0.01
    done
    ms=$(($(ahora_ms) - desde))
    kill -0 "$JUEGO_PID" 2>/dev/null && falla "$que: still running 5 s later"
    wait "$JUEGO_PID" || estado=$?
    JUEGO_PID=""
    [ "$estado" = "$esperado" ] || falla "$que: exit status $estado, not $esperado"
    [ "$ms" -le "$limite" ] || falla "$que: the program took $ms ms to end"
    echo "$que: ended in $ms ms with status $estado"
}
