# The game in each size mode, on a screen of 1366 x 768 where the modes
# differ (auto and llena fill it at 1024 x 768, entera keeps 640 x 480): in a
# window of 1000 x 700 and in full screen, a click on a group read off the
# screen removes that group, and the board settles as the rules say; paused,
# the window shows the game's own picture (its recording replayed by the
# runner) exactly wherever the picture is uniform, and, where the size is
# not a whole scale, as ImageMagick's -scale makes it within one step.
#   prueba_escalas.sh COLORINES COLORINES_GUION CAPTURA_VENTANA MIRA_ESCALADA MODO...
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
GUION=$2
MIRA=$4
shift 4
# The display's wrapper asks for SDL's software renderer; PINTOR=opengl
# draws through the renderer's texture instead.
[ -n "${PINTOR:-}" ] && export SDL_RENDER_DRIVER=$PINTOR
REAL=$JUEGO
JUEGO=$TRABAJO/juego.sh
read -r PANTALLA_ANCHO PANTALLA_ALTO < <(xdotool getdisplaygeometry)

foto() { xwd -id "$VENTANA" -silent 2>/dev/null | convert xwd:- png:"$1" 2>/dev/null; }

# The board, read off the screen, has a group to click: saves the picture
# the board must show once it is gone, and gives the picture pixel to click.
# The window must hold still first: it can take its new size a moment before
# its new picture.
elige_grupo() {
    foto "$TRABAJO/antes_ventana.png" && sleep 0.1 && foto "$TRABAJO/antes_otra.png" &&
        [ "$(compare -metric AE "$TRABAJO/antes_ventana.png" "$TRABAJO/antes_otra.png" null: 2>&1)" = 0 ] &&
        "$MIRA" muestrea "$TRABAJO/antes_ventana.png" "$TRABAJO/antes.png" "$MODO" &&
        "$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" + 2>/dev/null \
            >"$TRABAJO/donde"
}

asentado() {
    foto "$TRABAJO/ahora.png" &&
        "$MIRA" uniforme "$TRABAJO/ahora.png" "$TRABAJO/asentada.png" "$MODO" tablero \
            2>"$TRABAJO/recorte"
}

quita_un_grupo() {
    reintenta 5 elige_grupo || falla "$MODO at $(tamano): no group to click"
    local x y
    read -r x y <"$TRABAJO/donde"
    xdotool mousemove --sync --window "$VENTANA" $("$MIRA" punto $(geometria) "$MODO" "$x" "$y")
    sleep 0.05
    xdotool click --delay 0 1
    reintenta 5 asentado ||
        falla "$MODO at $(tamano): the click at ($x, $y) did not remove that group: $(cat "$TRABAJO/recorte")"
}

# Two screenshots a moment apart agree, and differ from $1.
quieta() {
    foto "$TRABAJO/pausa1.png" && sleep 0.2 && foto "$TRABAJO/pausa2.png" &&
        [ "$(compare -metric AE "$TRABAJO/pausa1.png" "$TRABAJO/pausa2.png" null: 2>&1)" = 0 ] &&
        [ "$(compare -metric AE "$TRABAJO/pausa1.png" "$1" null: 2>&1)" != 0 ]
}

arranca_gestor
for MODO in "$@"; do
    rm -f "$TRABAJO/final.png"
    cat >"$JUEGO" <<FIN
#!/bin/sh
exec "$REAL" --escala $MODO --graba "$TRABAJO/partida.guion"
FIN
    chmod +x "$JUEGO"
    arranca_juego
    teclea shift+s
    xdotool windowsize "$VENTANA" 1000 700
    reintenta 5 es_tamano 1000x700 || falla "$MODO: the window is $(tamano), not 1000x700"
    quita_un_grupo
    teclea alt+Return
    reintenta 5 es_tamano "${PANTALLA_ANCHO}x${PANTALLA_ALTO}" || falla "$MODO: no full screen"
    quita_un_grupo
    teclea shift+p
    reintenta 5 quieta "$TRABAJO/ahora.png" || falla "$MODO: the pause does not show"
    termina_tras "$MODO: a close request" 5000 0 wmctrl -c Colorines
    (cd "$TRABAJO" && "$GUION" partida.guion >/dev/null 2>&1) || true
    [ -s "$TRABAJO/final.png" ] || falla "$MODO: the replay wrote no final.png"

    "$MIRA" uniforme "$TRABAJO/pausa2.png" "$TRABAJO/final.png" "$MODO" 2>"$TRABAJO/recorte" ||
        falla "$MODO in full screen: not the game's picture where it is uniform: $(cat "$TRABAJO/recorte")"
    read -r ancho alto x y < <("$MIRA" encuadre "$PANTALLA_ANCHO" "$PANTALLA_ALTO" "$MODO")
    if [ $((ancho % 640)) != 0 ]; then
        convert -size "${PANTALLA_ANCHO}x${PANTALLA_ALTO}" xc:black \
            \( "$TRABAJO/final.png" -scale 200% -scale "${ancho}x${alto}!" \) \
            -geometry "+${x}+${y}" -composite png:"$TRABAJO/como_imagemagick.png"
        pico=$(compare -metric PAE "$TRABAJO/pausa2.png" "$TRABAJO/como_imagemagick.png" null: 2>&1) || true
        [ "${pico%% *}" -le 257 ] ||
            falla "$MODO in full screen: more than one step from ImageMagick's -scale: $pico"
    fi
    echo "$MODO: ${ancho}x${alto} at ($x, $y) in full screen, groups removed at 1000x700 and in full screen"
done
echo ok
