# With a window manager: Alt+Enter toggles desktop fullscreen, where the
# picture stays at a whole scale with black bars, and the game sees no part
# of the chord; a close request, here during a key wait, ends the program
# with status 0.
source "$(dirname "$0")/../comun_ventana.sh" "$1"

arranca_gestor
arranca_sonda
xdotool windowactivate --sync "$VENTANA"
ventana=$(tamano)

xdotool key alt+Return
completa="${PANTALLA_ANCHO}x${PANTALLA_ALTO}"
reintenta 5 es_tamano "$completa" || falla "Alt+Enter: window is $(tamano), not fullscreen"
xdotool mousemove 0 0
convert "$ESPERADO" -scale "$((100 * ESCALA))%" -background black -gravity center \
    -extent "$completa" png:"$TRABAJO/completa.png"
reintenta 5 muestra_ventana "$TRABAJO/completa.png" || falla "fullscreen does not show the letterboxed picture"
xdotool key alt+Return
reintenta 5 es_tamano "$ventana" || falla "second Alt+Enter: window is $(tamano), not $ventana"

# a marks the end of the keys; w makes the probe wait in getch.
xdotool key a w
espera_linea esperando
[ "$(teclas_recibidas)" = "97 119" ] || falla "keys reached getch: '$(teclas_recibidas)'"

wmctrl -c Colorines
reintenta 5 bash -c "! kill -0 $SONDA_PID 2>/dev/null" || falla "still running after a close request"
estado=0
wait "$SONDA_PID" || estado=$?
SONDA_PID=""
[ "$estado" = 0 ] || falla "exit status $estado after a close request"
echo "ok"
