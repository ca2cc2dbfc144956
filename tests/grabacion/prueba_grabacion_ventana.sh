# A session in the real window, recorded with --graba and driven from
# outside: a click on a group and its settling, the counter box and a bomb,
# the pointer wandering, a pause, another group, the shapes switched on, and
# the end by ESC or by a close request. The runner's replay of the recording
# must present the very same pictures, in the same order, as the window's
# trace says it did, with no word of a departure, and its final picture must
# show the shapes as the window did.
#   prueba_grabacion_ventana.sh COLORINES COLORINES_GUION CAPTURA_VENTANA esc|cierre
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
GUION=$2
FINAL=$4
REAL=$JUEGO

# arranca_juego starts $JUEGO as it is; this one records and traces.
JUEGO=$TRABAJO/juego.sh
cat >"$JUEGO" <<FIN
#!/bin/sh
COLORINES_TRAZA=1 exec "$REAL" --graba "$TRABAJO/partida.guion" 2>"$TRABAJO/traza"
FIN
chmod +x "$JUEGO"

# Every state is waited for on the screen, never timed: the window's
# trace, not the speed of a loaded machine, decides the outcome.
es_pausa() { [[ "$(lectura 2>/dev/null)" == "partida $1 "*" 1" ]]; }
sin_pausa() { [[ "$(lectura 2>/dev/null)" == "partida $1 "*" 0" ]]; }

quita_un_grupo() {
    local donde
    captura "$TRABAJO/antes.png" || falla "no picture in the window"
    donde=$("$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" +) ||
        falla "no group to click on the board"
    pulsa $donde
    reintenta 5 muestra "$TRABAJO/asentada.png" tablero ||
        falla "the board did not settle after a click at $donde"
}

arranca_gestor
arranca_juego
reintenta 5 lee_que_empieza pregunta || falla "the first prompt does not show"
teclea shift+s
reintenta 5 lee_que_empieza "partida 10 " || falla "S does not start a game"
quita_un_grupo

pulsa 340 50
pulsa 110 390
reintenta 5 lee_que_empieza "partida 9 " || falla "the bomb was not used"

for i in $(seq 0 24); do
    xdotool mousemove --window "$VENTANA" $(punto_en_ventana $((100 + 20 * i)) $((120 + 11 * i)))
done
teclea shift+p
reintenta 5 es_pausa 9 || falla "P does not pause the game"
teclea a
reintenta 5 sin_pausa 9 || falla "a key does not end the pause"
quita_un_grupo
# F2 shows the shapes, F4 changes the size mode: the recording notes the
# first, at the poll that met it, and not the second.
teclea F2 F4

case $FINAL in
esc) termina_tras "ESC in a game" 5000 0 teclea Escape ;;
cierre) termina_tras "a close request in a game" 5000 0 wmctrl -c Colorines ;;
esac

grabacion=$TRABAJO/partida.guion
tail -n 3 "$grabacion" | head -n 1 | grep -qE "^(termina 0|cierra)$" ||
    falla "the recording does not close with the session's end: $(tail -n 3 "$grabacion")"
# The picture's checks come among the session's lines, each right after its
# poll's line, never after its end.
grep -qE '^#suma [0-9a-f]{16}$' "$grabacion" || falla "the recording has no check of the picture"
tail -n 3 "$grabacion" | grep -q '^#suma' && falla "a check after the session's end"
awk '/^#suma / && (antes !~ /^sondeo / || sondeo % 60) { exit 1 }
     /^sondeo / { sondeo = $2 } { antes = $0 }' "$grabacion" ||
    falla "a check that does not follow the line of its poll, a 60th"
[ "$(grep '^formas' "$grabacion")" = "formas si" ] ||
    falla "the recording does not note F2 once: $(grep '^formas' "$grabacion")"
grep -qi 'escala' "$grabacion" && falla "the recording notes the size mode"
(cd "$TRABAJO" && COLORINES_TRAZA=1 "$GUION" partida.guion >/dev/null 2>repetida) &&
    estado=0 || estado=$?
[ "$estado" = 0 ] || falla "the replay ended with status $estado: $(grep -v '^presenta' "$TRABAJO/repetida")"
[ -s "$TRABAJO/final.png" ] || falla "the replay wrote no final.png"
mkdir "$TRABAJO/sin_formas"
(cd "$TRABAJO/sin_formas" && "$GUION" --formas=no ../partida.guion >/dev/null 2>&1) ||
    falla "the replay without shapes ended with status $?"
cmp -s "$TRABAJO/final.png" "$TRABAJO/sin_formas/final.png" &&
    falla "the replay's final picture shows no shapes, as one without them does"

awk '$1 == "presenta" { print $3 }' "$TRABAJO/traza" >"$TRABAJO/sumas_ventana"
awk '$1 == "presenta" { print $3 }' "$TRABAJO/repetida" >"$TRABAJO/sumas_repetida"
n=$(wc -l <"$TRABAJO/sumas_ventana")
[ "$n" -gt 10 ] || falla "the window's trace holds only $n pictures"
if ! cmp -s "$TRABAJO/sumas_ventana" "$TRABAJO/sumas_repetida"; then
    cp "$grabacion" fallo_partida.guion
    diff "$TRABAJO/sumas_ventana" "$TRABAJO/sumas_repetida" | head -n 20 >&2
    falla "the replay presented other pictures than the window (recording kept in fallo_partida.guion)"
fi
echo "ok: $n pictures, the same in the window and in the replay ($(wc -l <"$grabacion") lines recorded)"
