# Shared by the window tests: starts the probe program in the current X
# display, finds its window, and waits for what it prints.
#   source comun.sh SONDA
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped (make test runs these under Xvfb)"
    exit 77
fi

SONDA=$1
# The display's size, and the whole-number scale the window should open at.
read -r PANTALLA_ANCHO PANTALLA_ALTO < <(xdotool getdisplaygeometry)
ESCALA=$((PANTALLA_ANCHO / 640 < PANTALLA_ALTO / 480 ? PANTALLA_ANCHO / 640 : PANTALLA_ALTO / 480))
[ "$ESCALA" -ge 1 ] || ESCALA=1
TRABAJO=$(mktemp -d)
# A settings file of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
SALIDA=$TRABAJO/salida
ESPERADO=$TRABAJO/esperado.png
SONDA_PID=""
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
    [ -n "$GESTOR_PID" ] && termina_proceso "$GESTOR_PID"
    rm -rf "$TRABAJO"
}
trap limpia EXIT

falla() {
    echo "FAIL: $*" >&2
    if [ -s "$SALIDA" ]; then
        echo "--- probe output:" >&2
        cat "$SALIDA" >&2
    fi
    if [ -s "$TRABAJO/errores" ]; then
        echo "--- probe errors:" >&2
        head -n 40 "$TRABAJO/errores" >&2
    fi
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../reintenta.sh"

sigue_viva() { kill -0 "$SONDA_PID" 2>/dev/null; }

# Waits until the probe has printed a line matching the regular expression.
espera_linea() {
    reintenta 10 grep -qE "^$1\$" "$SALIDA" || falla "the probe never printed '$1'"
}

# Waits until openbox has finished starting: a window mapped while it is
# still starting may never see its MapNotify, and SDL 2.26 waits for that
# without a timeout.
arranca_gestor() {
    openbox --startup "touch $TRABAJO/gestor_listo" >/dev/null 2>&1 &
    GESTOR_PID=$!
    reintenta 10 test -e "$TRABAJO/gestor_listo" || falla "openbox did not start"
    reintenta 10 wmctrl -m >/dev/null 2>&1 || falla "openbox did not start"
}

# arranca_sonda [MODO]: the size mode the window starts in, auto if none.
arranca_sonda() {
    "$SONDA" "$ESPERADO" "${1:-auto}" >"$SALIDA" 2>"$TRABAJO/errores" &
    SONDA_PID=$!
    espera_linea lista
    VENTANA=$(timeout 10 xdotool search --sync --onlyvisible --pid "$SONDA_PID" --name '^Colorines$' |
        head -n1) || true
    [ -n "$VENTANA" ] || falla "no window titled Colorines"
}

# WIDTH x HEIGHT of the window, as "WxH".
tamano_ventana() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$VENTANA")"
    echo "${WIDTH}x${HEIGHT}"
}

es_tamano() { [ "$(tamano_ventana)" = "$1" ]; }

# The lines of the probe's output that report keys, without the word.
teclas_recibidas() { sed -n 's/^tecla //p' "$SALIDA" | tr '\n' ' ' | sed 's/ $//'; }

# True when the window shows the picture in $1 (any image the size of the
# window) within one step per channel: sharp scaling mixes sRGB values
# exactly, ImageMagick's -scale may round a tie the other way.
parecido() {
    xwd -id "$VENTANA" -silent | convert xwd:- png:"$TRABAJO/captura.png" 2>/dev/null || return 1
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

# True when the window shows exactly the picture in $1 (any image the size
# of the window).
muestra() {
    xwd -id "$VENTANA" -silent | convert xwd:- png:"$TRABAJO/captura.png" 2>/dev/null || return 1
    local distintos
    distintos=$(compare -metric AE "$TRABAJO/captura.png" "$1" null: 2>&1) || true
    [ "$distintos" = 0 ]
}
