# A recording whose file stops growing in the middle of a game (a file size
# limit of 1 KiB, SIGXFSZ ignored, as a full disk fails a write): the game
# goes on as if nothing happened, ends with its usual status, and says at
# the end that the recording stopped; what was written replays up to there.
#   prueba_grabacion_llena.sh COLORINES COLORINES_GUION CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
GUION=$2
REAL=$JUEGO
JUEGO=$TRABAJO/juego.sh
cat >"$JUEGO" <<FIN
#!/bin/bash
trap '' XFSZ
ulimit -f 1
exec "$REAL" --graba "$TRABAJO/partida.guion"
FIN
chmod +x "$JUEGO"

arranca_gestor
arranca_juego
reintenta 5 lee_que_empieza pregunta || falla "the first prompt does not show"
teclea shift+s
reintenta 5 lee_que_empieza "partida 10 " || falla "S does not start a game"
# Far more lines than fit in 1 KiB, one pointer position each.
for i in $(seq 0 99); do
    xdotool mousemove --window "$VENTANA" $(punto_en_ventana $((100 + 4 * i)) $((100 + 3 * i)))
    sleep 0.01
done
# The game still answers once the file is full.
teclea shift+p
es_pausa() { [[ "$(lectura 2>/dev/null)" == "partida 10 "*" $1" ]]; }
reintenta 5 es_pausa 1 || falla "the game stopped answering after the disk filled"
teclea a
reintenta 5 es_pausa 0 || falla "the pause did not end"
termina_tras "a close request with the recording stopped" 5000 0 wmctrl -c Colorines

tamano=$(stat -c %s "$TRABAJO/partida.guion")
[ "$tamano" -le 1024 ] || falla "the recording grew to $tamano bytes past the limit"
[ "$tamano" -gt 900 ] || falla "only $tamano bytes were written: the pointer's lines did not fill the file"
grep -q '^colorines: la grabación se detuvo: no se pudo escribir en .*partida.guion: el fichero ha llegado a su tamaño máximo$' \
    "$TRABAJO/salida" || falla "no word of the stopped recording: $(cat "$TRABAJO/salida")"

# Cut in the middle of a line or not, it replays as far as it goes.
estado=0
"$GUION" "$TRABAJO/partida.guion" >/dev/null 2>"$TRABAJO/repetida" || estado=$?
[ "$estado" = 125 ] || falla "the cut recording replayed with status $estado, not 125"
if [ "$(tail -c 1 "$TRABAJO/partida.guion" | od -An -c | tr -d ' ')" != '\n' ]; then
    grep -q 'aviso: la grabacion se corto en esta linea' "$TRABAJO/repetida" ||
        falla "no warning for the cut line: $(cat "$TRABAJO/repetida")"
fi
echo "ok: $tamano bytes recorded, $(cat "$TRABAJO/salida" | tail -n 1)"
