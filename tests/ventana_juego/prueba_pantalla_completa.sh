# Alt+Enter in quick succession, as a player who holds Alt and taps Enter:
# every press toggles full screen, none reaches the game as an Enter (a key,
# or a click with the keyboard as a pointer), and the window moving and
# resizing under a still mouse is no move of the player's. Twenty presses
# 30 ms apart, six times: the recording has no line from them, and two
# seconds after the last the window is as it began.
#   prueba_pantalla_completa.sh COLORINES CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$2"
REAL=$JUEGO
GRABACION=$TRABAJO/grabacion

# arranca_juego starts $JUEGO: this one records, with the options in OPCIONES.
JUEGO=$TRABAJO/juego.sh
cat >"$JUEGO" <<FIN
#!/bin/sh
exec "$REAL" --graba "$GRABACION" \$OPCIONES
FIN
chmod +x "$JUEGO"

estado_de_la_ventana() {
    echo "$(tamano) $(xprop -id "$VENTANA" _NET_WM_STATE 2>/dev/null | grep -o FULLSCREEN)"
}
lineas() { wc -l <"$GRABACION"; }
grabada() { tail -n +"$1" "$GRABACION" | grep -qx "$2"; }
# The recording's lines past line $1 that carry input, up to the key $2:
# not the polls, the clock or the comments (the picture's checksums).
entradas_hasta() {
    tail -n +"$1" "$GRABACION" | sed "/^tecla $2\$/q" | grep -vE '^(sondeo|reloj) |^#'
}

TECLAS=()
for _ in $(seq 20); do TECLAS+=(alt+Return); done

arranca_gestor
for vuelta in 1 2 3 4 5 6; do
    # Every other run with the keyboard as a pointer, where an Enter clicks.
    export OPCIONES=""
    [ $((vuelta % 2)) = 0 ] && OPCIONES=--teclado
    rm -f "$GRABACION"
    arranca_juego
    teclea shift+s
    reintenta 5 grabada 1 "tecla S" || falla "run $vuelta: S was not recorded"
    # A still mouse over the picture, where full screen shows another pixel;
    # moved there from elsewhere, so that the game sees it come.
    xdotool mousemove --sync --window "$VENTANA" $(punto_en_ventana 300 60)
    xdotool mousemove --sync --window "$VENTANA" $(punto_en_ventana 320 50)
    reintenta 5 grabada 1 "raton 320 50" || falla "run $vuelta: the mouse's move was not recorded"
    antes=$(estado_de_la_ventana)
    desde=$(($(lineas) + 1))
    teclea --delay 30 "${TECLAS[@]}"
    sleep 2
    despues=$(estado_de_la_ventana)
    [ "$despues" = "$antes" ] ||
        falla "run $vuelta$([ -n "$OPCIONES" ] && echo " $OPCIONES"): the window was '$antes' and is '$despues' 2 s after 20 Alt+Enter"
    # A key the game ignores closes the part of the recording to look at.
    teclea x
    reintenta 5 grabada "$desde" "tecla x" || falla "run $vuelta: the closing key was not recorded"
    sobra=$(entradas_hasta "$desde" x)
    [ "$sobra" = "tecla x" ] ||
        falla "run $vuelta$([ -n "$OPCIONES" ] && echo " $OPCIONES"): 20 Alt+Enter left lines in the recording: $(echo "$sobra" | head -n 5 | tr '\n' ';')"
    termina_tras "run $vuelta: a close request" 5000 0 wmctrl -i -c "$VENTANA" >/dev/null
done
echo ok
