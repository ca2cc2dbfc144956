# The window shows the framebuffer pixel for pixel: at the largest whole
# scale that fits the display, and letterboxed in black once resized to a
# size that is no whole multiple of the picture.
source "$(dirname "$0")/comun.sh" "$1"

arranca_sonda
# Xvfb's screen is 1280 x 1024: scale 2.
es_tamano 1280x960 || falla "window is $(tamano_ventana), expected 1280x960"
xprop -id "$VENTANA" WM_NORMAL_HINTS | grep -q 'minimum size: 640 by 480' ||
    falla "no minimum size of 640 x 480"
# Keep the pointer out of the picture.
xdotool mousemove 0 1023

convert "$ESPERADO" -scale 200% png:"$TRABAJO/x2.png"
reintenta 5 muestra "$TRABAJO/x2.png" || falla "the window does not show the picture at scale 2"

xdotool windowsize "$VENTANA" 1000 700
reintenta 5 es_tamano 1000x700 || falla "window not resized: $(tamano_ventana)"
convert "$ESPERADO" -background black -gravity center -extent 1000x700 png:"$TRABAJO/caja.png"
reintenta 5 muestra "$TRABAJO/caja.png" ||
    falla "at 1000x700 the picture is not at scale 1, centred, with black bars"
echo "ok"
