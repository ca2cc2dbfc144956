# The game in a real window: the first prompt, a new game, a click that
# removes a group read off the screen and the board settling as the rules
# say, the counter box armed, ESC, and a close request during a game.
#   prueba_partida.sh COLORINES COLORINES_GUION CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
GUION=$2

# The expected pictures, made by the same game on the virtual machine.
cat >"$TRABAJO/esperadas.guion" <<FIN
espera 0.5
captura pregunta.png
tecla S
espera 0.5
captura partida.png
clic 340 50
captura armada.png
FIN
"$GUION" --carpeta "$TRABAJO" "$TRABAJO/esperadas.guion" >/dev/null 2>&1 || true
[ -s "$TRABAJO/armada.png" ] || falla "the script runner made no pictures"

arranca_gestor
arranca_juego
reintenta 5 muestra "$TRABAJO/pregunta.png" || falla "the first prompt does not show"

teclea shift+s
reintenta 5 muestra "$TRABAJO/partida.png" fuera || falla "S does not show the game screen"

captura "$TRABAJO/antes.png" || falla "no picture in the window"
donde=$("$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" +) ||
    falla "no group to click on the board"
pulsa $donde
reintenta 5 muestra "$TRABAJO/asentada.png" tablero ||
    falla "the board did not settle as the rules say after a click at $donde"

pulsa 340 50
reintenta 5 muestra "$TRABAJO/armada.png" fuera || falla "the counter box is not armed after a click on it"

# The game may be gone before the key's release is sent: only the exit
# status tells.
escape() { teclea Escape 2>/dev/null || true; }
termina_tras "ESC in a game" 1000 0 escape

arranca_juego
teclea shift+s
reintenta 5 muestra "$TRABAJO/partida.png" fuera || falla "the second game does not show"
termina_tras "a close request in a game" 1000 0 wmctrl -c Colorines
echo ok
