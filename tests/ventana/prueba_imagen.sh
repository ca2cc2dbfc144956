# The window shows the framebuffer pixel for pixel: at the largest whole
# scale that fits the display, and, in the mode that keeps whole scales,
# letterboxed in black once resized to a size that is no whole multiple of
# the picture. The other modes fill that size, sharp, as ImageMagick's
# -scale does; changing the mode repaints the window and presents nothing.
source "$(dirname "$0")/../comun_ventana.sh" "$1"

export COLORINES_TRAZA=1 XDG_CONFIG_HOME=$TRABAJO/config
arranca_sonda entera
tamano="$((640 * ESCALA))x$((480 * ESCALA))"
es_tamano "$tamano" || falla "window is $(tamano), expected $tamano"
xprop -id "$VENTANA" WM_NORMAL_HINTS | grep -q 'minimum size: 640 by 480' ||
    falla "no minimum size of 640 x 480"
# Keep the pointer out of the picture.
xdotool mousemove 0 $((PANTALLA_ALTO - 1))

convert "$ESPERADO" -scale "$((100 * ESCALA))%" png:"$TRABAJO/escalada.png"
reintenta 5 muestra_ventana "$TRABAJO/escalada.png" ||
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
reintenta 5 es_tamano "${ancho}x${alto}" || falla "window not resized: $(tamano)"
convert "$ESPERADO" -scale "$((100 * menor))%" -background black -gravity center \
    -extent "${ancho}x${alto}" png:"$TRABAJO/caja.png"
reintenta 5 muestra_ventana "$TRABAJO/caja.png" ||
    falla "at ${ancho}x${alto} the picture is not at scale $menor, centred, with black bars"

# The same size filled: the largest 4:3 size, its width a multiple of 4.
mayor=$((ancho < alto * 4 / 3 ? ancho : alto * 4 / 3))
lleno_ancho=$((mayor - mayor % 4))
lleno_alto=$((lleno_ancho * 3 / 4))
escalada_como_imagemagick "$ESPERADO" "$ancho" "$alto" "$lleno_ancho" "$lleno_alto" \
    $(((ancho - lleno_ancho) / 2)) $(((alto - lleno_alto) / 2)) "$TRABAJO/llena.png"
presentadas() { grep -c '^presenta' "$TRABAJO/errores" || true; }
antes=$(presentadas)
xdotool windowfocus --sync "$VENTANA"
xdotool key shift+l
espera_linea "tecla 76"
reintenta 5 parecido "$TRABAJO/llena.png" ||
    falla "in llena at ${ancho}x${alto} the picture is not ${lleno_ancho}x${lleno_alto}, sharp: $(compare -metric PAE "$TRABAJO/captura.png" "$TRABAJO/llena.png" null: 2>&1)"
xdotool key shift+e
espera_linea "tecla 69"
reintenta 5 muestra_ventana "$TRABAJO/caja.png" || falla "back in entera, the picture is not at scale $menor"
[ "$(presentadas)" = "$antes" ] || falla "changing the mode presented a picture"
echo "ok"
