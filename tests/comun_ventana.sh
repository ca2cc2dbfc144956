# Shared by every test of a real window, in the current X display: starts
# openbox and the program under test (the game, or the window probe), finds
# its window, reads what it shows, types and clicks into it, and stops all
# of it when the test ends, however it ends.
#   source comun_ventana.sh PROGRAMA [CAPTURA_VENTANA]
# PROGRAMA is the game or the probe. arranca_juego starts JUEGO, the game
# unless the test sets it to a script of its own (the game with options);
# arranca_sonda starts the probe. CAPTURA_VENTANA is the tool that cuts the
# game's picture out of a window (captura, muestra, lectura).
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped (make test runs these under Xvfb)"
    exit 77
fi

PROGRAMA=$1
JUEGO=$PROGRAMA
CAPTURA=${2:-}
# The display's size, and the whole-number scale a window opens at on it.
read -r PANTALLA_ANCHO PANTALLA_ALTO < <(xdotool getdisplaygeometry)
ESCALA=$((PANTALLA_ANCHO / 640 < PANTALLA_ALTO / 480 ? PANTALLA_ANCHO / 640 : PANTALLA_ALTO / 480))
[ "$ESCALA" -ge 1 ] || ESCALA=1
TRABAJO=$(mktemp -d)
# A settings file of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
# What the program prints, and what the probe prints as errors.
SALIDA=$TRABAJO/salida
ESPERADO=$TRABAJO/esperado.png
SONDA_PID=""
JUEGO_PID=""
GESTOR_PID=""
VENTANA=""

# SDL turns SIGTERM into a quit event, which a program stuck before its
# next poll never reads: after a moment, SIGKILL.
termina_proceso() {
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

limpia() {
    [ -n "$SONDA_PID" ] && termina_proceso "$SONDA_PID"
    [ -n "$JUEGO_PID" ] && termina_proceso "$JUEGO_PID"
    [ -n "$GESTOR_PID" ] && termina_proceso "$GESTOR_PID"
    rm -rf "$TRABAJO"
}
trap limpia EXIT

falla() {
    echo "FAIL: $*" >&2
    # What the window showed, left in the working directory to look at.
    for f in "$TRABAJO"/*.png; do
        [ -e "$f" ] && cp "$f" "fallo_$(basename "$f")"
    done
    if [ -s "$SALIDA" ]; then
        echo "--- $(basename "$PROGRAMA") output:" >&2
        cat "$SALIDA" >&2
    fi
    if [ -s "$TRABAJO/errores" ]; then
        echo "--- $(basename "$PROGRAMA") errors:" >&2
        head -n 40 "$TRABAJO/errores" >&2
    fi
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/reintenta.sh"

# Our own window manager, replacing any other: one left over from a test
# before could still be on its way out. Ready once it has run its start-up
# command: a window mapped while it is still starting may never see its
# MapNotify, and SDL 2.26 waits for that without a timeout.
arranca_gestor() {
    openbox --replace --startup "touch $TRABAJO/gestor_listo" >/dev/null 2>&1 &
    GESTOR_PID=$!
    reintenta 10 test -e "$TRABAJO/gestor_listo" || falla "openbox did not start"
    reintenta 10 wmctrl -m >/dev/null 2>&1 || falla "openbox did not start"
}

# The window titled Colorines of a process, once it is shown.
ventana_de() {
    VENTANA=$(timeout 10 xdotool search --sync --onlyvisible --pid "$1" --name '^Colorines$' |
        head -n1) || true
    [ -n "$VENTANA" ] || falla "no window titled Colorines"
}

# --- The window probe ----------------------------------------------------------

sigue_viva() { kill -0 "$SONDA_PID" 2>/dev/null; }

# Waits until the probe has printed a line matching the regular expression.
espera_linea() {
    reintenta 10 grep -qE "^$1\$" "$SALIDA" || falla "the probe never printed '$1'"
}

# arranca_sonda [MODO]: the size mode the window starts in, auto if none.
arranca_sonda() {
    "$PROGRAMA" "$ESPERADO" "${1:-auto}" >"$SALIDA" 2>"$TRABAJO/errores" &
    SONDA_PID=$!
    espera_linea lista
    ventana_de "$SONDA_PID"
}

# The lines of the probe's output that report keys, without the word.
teclas_recibidas() { sed -n 's/^tecla //p' "$SALIDA" | tr '\n' ' ' | sed 's/ $//'; }

# --- The game ------------------------------------------------------------------

arranca_juego() {
    "$JUEGO" >"$SALIDA" 2>&1 &
    JUEGO_PID=$!
    ventana_de "$JUEGO_PID"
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

# --- The window's size and what it shows -----------------------------------------

geometria() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$VENTANA")"
    echo "$WIDTH $HEIGHT"
}

# The window's size as "WxH".
tamano() { geometria | tr ' ' x; }
es_tamano() { [ "$(tamano)" = "$1" ]; }

# The whole window, as a PNG in $1.
foto_de_la_ventana() {
    xwd -id "$VENTANA" -silent 2>/dev/null | convert xwd:- png:"$1" 2>/dev/null
}

# True when the whole window shows exactly the picture in $1 (any image the
# size of the window).
muestra_ventana() {
    foto_de_la_ventana "$TRABAJO/captura.png" || return 1
    local distintos
    distintos=$(compare -metric AE "$TRABAJO/captura.png" "$1" null: 2>&1) || true
    [ "$distintos" = 0 ]
}

# True when the whole window shows the picture in $1 (any image the size of
# the window) within one step per channel: sharp scaling mixes sRGB values
# exactly, ImageMagick's -scale may round a tie the other way.
parecido() {
    foto_de_la_ventana "$TRABAJO/captura.png" || return 1
    local pico
    pico=$(compare -metric PAE "$TRABAJO/captura.png" "$1" null: 2>&1) || true
    [ "${pico%% *}" -le 257 ] 2>/dev/null
}

# The picture $1 as the window shows it in a free area of $2 x $3: at the
# size $4 x $5 with its top-left corner at ($6, $7), as ImageMagick makes it
# (each pixel repeated, then reduced by area), on black. Saved in $8.
escalada_como_imagemagick() {
    convert -size "${2}x${3}" xc:black \( "$1" -scale 200% -scale "${4}x${5}!" \) \
        -geometry "+${6}+${7}" -composite png:"$8"
}

# The game's picture, cut out of its letterbox: $1 gets the 640 x 480
# picture; fails when the window shows anything but the picture at a whole
# scale inside black bars.
captura() {
    local g
    g=$(geometria)
    foto_de_la_ventana "$TRABAJO/ventana.png" &&
        "$CAPTURA" recorta "$TRABAJO/ventana.png" "$1" $g 2>"$TRABAJO/recorte"
}

# The game's picture is $1 (on the zone $2, if given).
muestra() {
    captura "$TRABAJO/ahora.png" && "$CAPTURA" igual "$TRABAJO/ahora.png" "$@" 2>/dev/null
}

# What the game's picture shows, as captura_ventana lee reads it.
lectura() {
    captura "$TRABAJO/leida.png" && "$CAPTURA" lee "$TRABAJO/leida.png"
}
lee_como() { [ "$(lectura 2>/dev/null)" = "$1" ]; }
lee_que_empieza() { [[ "$(lectura 2>/dev/null)" == "$1"* ]]; }

# --- Pointer and keys into the game ------------------------------------------------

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

# Runs "$@"; the game must then end within $2 ms with status $3.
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
