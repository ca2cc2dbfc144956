# The keyboard pointer's mark in a real window, beside the system pointer:
# with the keyboard as a pointer it frames the cell the arrows put the
# pointer on, and the counter box whole, until the mouse moves.
#   prueba_marcador.sh COLORINES CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$2"
REAL=$JUEGO

JUEGO=$TRABAJO/juego.sh
cat >"$JUEGO" <<FIN
#!/bin/sh
exec "$REAL" --teclado
FIN
chmod +x "$JUEGO"

# The window shows the mark round what a pointer at ($1, $2) is on.
con_marca() { captura "$TRABAJO/marca.png" && "$CAPTURA" marcador "$TRABAJO/marca.png" "$1" "$2" 2>/dev/null; }

arranca_gestor
arranca_juego
teclea shift+s
reintenta 5 lee_que_empieza "partida " || falla "S does not show the game screen"
# The mouse puts the pointer on a cell; the mark shows once the arrows move
# it, and goes when the mouse moves again.
xdotool mousemove --sync --window "$VENTANA" $(punto_en_ventana 130 130)
teclea Right
reintenta 5 con_marca 150 130 || falla "no mark round the cell Right took the pointer to"
teclea Up Up
reintenta 5 con_marca 340 50 || falla "no mark round the counter box"
con_marca 150 130 && falla "the mark stayed on the cell it left"
teclea Down
reintenta 5 con_marca 150 110 || falla "no mark round the cell Down from the counter box took the pointer to"
xdotool mousemove --sync --window "$VENTANA" $(punto_en_ventana 300 300)
reintenta 5 lee_que_empieza "partida " || falla "the mark stayed after the mouse moved"
termina_tras "ESC" 5000 0 teclea Escape
echo ok
