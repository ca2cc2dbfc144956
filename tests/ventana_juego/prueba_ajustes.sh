# The player's settings in a real window: shapes on the cells from the
# command line and from F2, the settings file written by the keys and read
# at the next start, F2 leaving no trace in the session's recording, and the
# keyboard as a pointer (arrows and Enter remove a group, Up from the top row
# and Space arm the counter, Space ends the pause, P still pauses), with the
# system pointer moved and with the marker drawn instead. A key stores only
# the setting it changed, never what the command line set for its run, and
# with no usable HOME nor XDG_CONFIG_HOME it says once that it cannot.
#   prueba_ajustes.sh COLORINES COLORINES_GUION CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
GUION=$2
REAL=$JUEGO
AJUSTES=$XDG_CONFIG_HOME/colorines/ajustes

# arranca_juego starts $JUEGO: this one takes the run's options and
# environment from OPCIONES and ENTORNO.
JUEGO=$TRABAJO/juego.sh
cat >"$JUEGO" <<FIN
#!/bin/sh
exec env \$ENTORNO "$REAL" \$OPCIONES
FIN
chmod +x "$JUEGO"
export OPCIONES="" ENTORNO=""

# The runner's replay of the recording $1 presents what the window's trace
# says it presented.
la_repeticion_presenta_lo_mismo() {
    (cd "$TRABAJO" && COLORINES_TRAZA=1 "$GUION" "$1" >/dev/null 2>repetida) ||
        falla "the replay of $1 failed: $(grep -v '^presenta' "$TRABAJO/repetida")"
    awk '$1 == "presenta" { print $3 }' "$TRABAJO/salida" >"$TRABAJO/sumas_ventana"
    awk '$1 == "presenta" { print $3 }' "$TRABAJO/repetida" >"$TRABAJO/sumas_repetida"
    [ "$(wc -l <"$TRABAJO/sumas_ventana")" -gt 3 ] || falla "no trace of the window's presents"
    cmp -s "$TRABAJO/sumas_ventana" "$TRABAJO/sumas_repetida" ||
        falla "the replay of $1 presented other pictures than the window"
}
es_partida() { lee_que_empieza "partida $1 "; }
es_pausa() { [[ "$(lectura 2>/dev/null)" == "partida $1 "*" 1" ]]; }
sin_pausa() { [[ "$(lectura 2>/dev/null)" == "partida $1 "*" 0" ]]; }
# The window shows the board of $1 with the shapes on.
con_formas() { captura "$TRABAJO/con.png" && "$CAPTURA" formas "$1" "$TRABAJO/con.png" 2>/dev/null; }
guardado() { [ "$(cat "$AJUSTES" 2>/dev/null)" = "$(printf '%s\n' "$@")" ]; }
fin_de_partida() { termina_tras "$1" 5000 0 teclea Escape; }
# The colour of one picture pixel, as the window shows it.
color_en() { captura "$TRABAJO/pixel.png" && convert "$TRABAJO/pixel.png" -format "%[hex:p{$1,$2}]" info:; }

arranca_gestor

# Shapes from the command line; F2 takes them away and back, and each press
# stores the setting it changed.
OPCIONES=--formas arranca_juego
reintenta 5 lee_que_empieza pregunta || falla "the first prompt does not show"
teclea shift+s
sleep 1
teclea F2
reintenta 5 es_partida 10 || falla "F2 does not take the shapes away"
captura "$TRABAJO/sin.png" || falla "no picture in the window"
reintenta 5 guardado "formas no" || falla "F2 did not store the settings: $(cat "$AJUSTES" 2>&1)"
teclea shift+F2
reintenta 5 con_formas "$TRABAJO/sin.png" || falla "Shift+F2 does not bring the shapes back"
reintenta 5 guardado "formas si" || falla "Shift+F2 was not stored"
teclea ctrl+F2
sleep 0.3
con_formas "$TRABAJO/sin.png" || falla "Ctrl+F2 switched the shapes"
# The shapes follow the cells as they fall and close up.
donde=$("$CAPTURA" grupo "$TRABAJO/sin.png" "$TRABAJO/asentada_sin.png" +) || falla "no group"
pulsa $donde
reintenta 5 con_formas "$TRABAJO/asentada_sin.png" ||
    falla "the shapes are not on the settled board after a click at $donde"
fin_de_partida "ESC with shapes"

# The next start reads them, and says which line it could not read; F3 and
# F4 are stored too, and the line it does not know stays.
printf 'color rojo\n' >>"$AJUSTES"
arranca_juego
teclea shift+s
sleep 1
captura "$TRABAJO/guardadas.png"
teclea F2
reintenta 5 es_partida 10 || falla "F2 does not take the stored shapes away"
captura "$TRABAJO/sin2.png"
"$CAPTURA" formas "$TRABAJO/sin2.png" "$TRABAJO/guardadas.png" ||
    falla "the stored shapes did not show at the next start"
grep -qx "colorines: $AJUSTES:2: línea no válida: color rojo" "$TRABAJO/salida" ||
    falla "no message for the bad line: $(cat "$TRABAJO/salida")"
teclea F3 F4
reintenta 5 guardado "formas no" "color rojo" "teclado si" "escala entera" ||
    falla "F3 and F4 were not stored: $(cat "$AJUSTES" 2>&1)"
fin_de_partida "ESC after F3 and F4"

# What the command line says holds for its run only: F3 stores the keyboard,
# and the stored shapes and size mode stay as they were.
printf '%s\n' "formas no" "teclado no" "escala entera" >"$AJUSTES"
OPCIONES="--formas --escala llena" arranca_juego
reintenta 5 lee_que_empieza pregunta || falla "the first prompt does not show"
teclea F3
reintenta 5 guardado "formas no" "teclado si" "escala entera" ||
    falla "F3 stored the command line's settings too: $(cat "$AJUSTES" 2>&1)"
fin_de_partida "ESC after F3 with options"
rm -f "$AJUSTES"

# A relative HOME names no folder, as a relative XDG_CONFIG_HOME does not:
# nothing is written under the folder the game started in, and the first
# key that changes a setting says, once, that it cannot be kept.
cd "$TRABAJO"
ENTORNO="XDG_CONFIG_HOME= HOME=casa" arranca_juego
cd - >/dev/null
teclea shift+s
reintenta 5 es_partida 10 || falla "S does not start a game with a relative HOME"
# The board once dealt, which the clock's second does.
sleep 1
captura "$TRABAJO/sin_casa.png"
teclea F2
reintenta 5 con_formas "$TRABAJO/sin_casa.png" || falla "F2 does not show the shapes"
teclea F2
reintenta 5 muestra "$TRABAJO/sin_casa.png" tablero || falla "F2 again does not take the shapes away"
fin_de_partida "ESC with a relative HOME"
[ ! -e "$TRABAJO/casa" ] || falla "a relative HOME was written under the game's folder"
[ "$(grep -c 'los ajustes no se pueden guardar' "$TRABAJO/salida")" = 1 ] ||
    falla "not one line about the settings that cannot be kept: $(cat "$TRABAJO/salida")"

# F2 during a pause: the window shows the shapes and takes them away; the
# trace does not know, and the recording notes at most the shapes; the
# replay presents the same.
OPCIONES="--graba $TRABAJO/partida.guion" ENTORNO=COLORINES_TRAZA=1 arranca_juego
teclea shift+s
reintenta 5 es_partida 10 || falla "S does not start a game"
teclea shift+p
reintenta 5 es_pausa 10 || falla "P does not pause the game"
captura "$TRABAJO/pausa.png"
sleep 0.5
antes=$(grep -c '^presenta' "$TRABAJO/salida") || falla "no trace of the window's presents"
lineas=$(wc -l <"$TRABAJO/partida.guion")
teclea F2
reintenta 5 con_formas "$TRABAJO/pausa.png" || falla "F2 does not show the shapes in the pause"
teclea F2
reintenta 5 muestra "$TRABAJO/pausa.png" || falla "F2 again does not take the shapes away"
# F3 twice, and F4 round the three modes, which agree at the whole scale the
# window opened at: the same picture, repainted.
teclea F3 F3 F4 F4 F4
reintenta 5 guardado "formas no" "teclado no" "escala auto" || falla "F3 and F4 were not stored"
reintenta 5 muestra "$TRABAJO/pausa.png" || falla "F3 and F4 changed the picture"
sleep 0.3
[ "$(grep -c '^presenta' "$TRABAJO/salida")" = "$antes" ] || falla "F2, F3 or F4 presented a picture"
nuevas=$(tail -n +$((lineas + 1)) "$TRABAJO/partida.guion" |
    grep -v '^sondeo\|^reloj\|^#suma \|^formas si$\|^formas no$' || true)
[ -z "$nuevas" ] || falla "F2, F3 or F4 left lines in the recording: $nuevas"
teclea a
reintenta 5 sin_pausa 10 || falla "a key does not end the pause"
fin_de_partida "ESC after F2 in a pause"
grep -q 'codigo 6[012]$' "$TRABAJO/partida.guion" && falla "F2, F3 or F4 reached the recording as a key"
la_repeticion_presenta_lo_mismo partida.guion

# The keyboard alone: from anywhere to the top left cell (left along the
# row, up to the counter box, down again in the column it left), then to a
# group's cell, Enter.
a_la_primera_casilla() {
    # The system pointer out of the way: a window that moves under it moves
    # the game's pointer too, and down from the counter box then goes to the
    # middle column.
    xdotool mousemove $(xdotool getdisplaygeometry)
    sleep 0.2
    teclea --delay 15 Left $(printf 'Left %.0s' $(seq 24)) $(printf 'Up %.0s' $(seq 16)) Down
}
# The keys arrive all at once, as on a busy machine: the game is stopped
# while they are typed. Each moves the system pointer before the motion of
# the one before has come back, and none of those motions may move the
# game's pointer.
a_la_casilla() {
    local i=$(($1 / 20 - 5)) j=$(($2 / 20 - 5)) teclas=""
    [ "$i" -gt 0 ] && teclas+=$(printf 'Right %.0s' $(seq "$i"))
    [ "$j" -gt 0 ] && teclas+=$(printf 'Down %.0s' $(seq "$j"))
    [ -n "$teclas" ] || return 0
    activa
    # Continued whatever happens: a stopped game would not end at the close.
    local estado=0
    kill -STOP "$JUEGO_PID"
    xdotool key --delay 0 $teclas || estado=$?
    sleep 0.2
    kill -CONT "$JUEGO_PID"
    return $estado
}
OPCIONES="--teclado --graba $TRABAJO/teclado.guion" ENTORNO=COLORINES_TRAZA=1 arranca_juego
teclea shift+s
reintenta 5 es_partida 10 || falla "S does not start a game with --teclado"
captura "$TRABAJO/antes.png"
donde=$("$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" +) || falla "no group"
a_la_primera_casilla
read -r x y <<<"$donde"
a_la_casilla "$x" "$y"
teclea Return
# The click, as the recording has it, at the centre of that cell: a cell of
# the same group before it would remove the group as well.
centro="raton $((x / 20 * 20 + 10)) $((y / 20 * 20 + 10))"
donde_pulsa() { grep '^raton \|^pulsa$' "$TRABAJO/teclado.guion" | grep -B 1 '^pulsa$' | head -n 1; }
reintenta 5 test -n "$(donde_pulsa)" || falla "Enter did not click"
[ "$(donde_pulsa)" = "$centro" ] || falla "Enter clicked at $(donde_pulsa), not $centro"
# The keyboard pointer's mark frames the cell; the mouse's move takes it off.
xdotool mousemove --sync --window "$VENTANA" 0 0
reintenta 5 muestra "$TRABAJO/asentada.png" tablero ||
    falla "arrows and Enter did not remove the group at $donde"
teclea --delay 15 $(printf 'Up %.0s' $(seq 16)) space
reintenta 5 test "$(color_en 285 35)" = AA0000 || falla "Up to the counter and Space do not arm it"
xdotool mousemove --sync --window "$VENTANA" 0 0
teclea shift+p
reintenta 5 es_pausa 10 || falla "P does not pause with the keyboard pointer"
teclea space
reintenta 5 sin_pausa 10 || falla "Space does not end the pause"
fin_de_partida "ESC with the keyboard pointer"
# The recording holds what the game got: clicks at positions.
grep -q '^pulsa$' "$TRABAJO/teclado.guion" || falla "no click in the keyboard's recording"
la_repeticion_presenta_lo_mismo teclado.guion

# Where the system pointer is not moved, a marker shows the pointer.
OPCIONES=--teclado ENTORNO=COLORINES_MARCADOR=1 arranca_juego
reintenta 5 lee_que_empieza pregunta || falla "the first prompt does not show with the marker"
# The marker is over the picture from here on, where the game shows the pointer.
teclea shift+s
sleep 1
a_la_primera_casilla
teclea Right Down
reintenta 5 eval 'captura "$TRABAJO/marcador.png" && "$CAPTURA" marcador "$TRABAJO/marcador.png" 130 130' ||
    falla "no marker at the cell the arrows reached"
cp "$TRABAJO/marcador.png" "$TRABAJO/ventana_marcador.png"
fin_de_partida "ESC with the marker"
echo ok
