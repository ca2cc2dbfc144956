# The window shows the framebuffer pixel for pixel: at the largest whole
# scale that fits the display, and letterboxed in black once resized to a
# size that is no whole multiple of the picture.
source "$(dirname "$0")/comun.sh" "$1"

arranca_sonda
tamano="$((640 * ESCALA))x$((480 * ESCALA))"
es_tamano "$tamano" || falla "window is $(tamano_ventana), expected $tamano"
xprop -id "$VENTANA" WM_NORMAL_HINTS | grep -q 'minimum size: 640 by 480' ||
    falla "no minimum size of 640 x 480"
# Keep the pointer out of the picture.
xdotool mousemove 0 $((PANTALLA_ALTO - 1))

convert "$ESPERADO" -scale "$((100 * ESCALA))%" png:"$TRABAJO/escalada.png"
reintenta 5 muestra "$TRABAJO/escalada.png" ||
    falla "the window does not show the picture at scale $ESCALA"

# Between two whole scales (1000 x 700 on the usual screen): the smaller one,
# centred, with black bars.
menor=$((ESCALA > 1 ? ESCALA - 1 : 1))
ancho=$((640 * menor + 360))
alto=$((480 * menor + 220))
[ "$ancho" -le "$PANTALLA_ANCHO" ] || ancho=$PANTALLA_ANCHO
[ "$alto" -le "$PANTALLA_ALTO" ] || alto=$PANTALLA_ALTO
# At the corner, so no part of the window is off the screen.
xdotool windowmove "$VENTANA" 0 0 windowsize "$VENTANA" "$ancho" "$alto"
reintenta 5 es_tamano "${ancho}x${alto}" || falla "window not resized: $(tamano_ventana)"
convert "$ESPERADO" -scale "$((100 * menor))%" -background black -gravity center \
    -extent "${ancho}x${alto}" png:"$TRABAJO/caja.png"
reintenta 5 muestra "$TRABAJO/caja.png" ||
    falla "at ${ancho}x${alto} the picture is not at scale $menor, centred, with black bars"
echo "ok"
