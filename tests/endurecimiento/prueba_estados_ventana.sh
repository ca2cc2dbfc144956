#!/usr/bin/env bash
# The window in every state: at the prompt, in a game, in a pause and while
# the board settles, the window is resized (whole and non-whole scales, and
# below its minimum), minimised and restored, and put in and out of
# fullscreen with Alt+Enter. Afterwards the game is in the state it was in,
# the picture is the one it showed, and clicks land on the cell under the
# pointer at the new size. A close request in each state ends the program
# within a second with status 0.
#   prueba_estados_ventana.sh COLORINES COLORINES_GUION CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
GUION=$2

# Whole scales only, so that every picture pixel is a block of its own and
# the picture can be cut out of the window exactly at every size; the other
# modes have tests of their own.
REAL=$JUEGO
JUEGO=$TRABAJO/juego.sh
cat >"$JUEGO" <<FIN
#!/bin/sh
exec "$REAL" --escala entera
FIN
chmod +x "$JUEGO"

# The first prompt, as the same game draws it on the virtual machine.
printf 'espera 0.5\ncaptura pregunta.png\n' >"$TRABAJO/pregunta.guion"
"$GUION" --carpeta "$TRABAJO" "$TRABAJO/pregunta.guion" >/dev/null 2>&1 || true
[ -s "$TRABAJO/pregunta.png" ] || falla "the script runner made no picture"

# Sizes asked of the window, and the size it must then have: 500 x 400 is
# below the minimum, so the window stays at 640 x 480.
TAMANOS=(1000x700:1000x700 1278x958:1278x958 700x500:700x500 500x400:640x480
    1280x960:1280x960 1000x700:1000x700)

redimensiona() {
    xdotool windowsize "$VENTANA" "${1%x*}" "${1#*x}"
    reintenta 5 es_tamano "$2" || falla "$estado: asked for $1, the window is $(tamano), not $2"
}

minimiza_y_restaura() {
    xdotool windowminimize "$VENTANA"
    reintenta 5 bash -c "xprop -id $VENTANA WM_STATE | grep -q Iconic" ||
        falla "$estado: the window was not minimised"
    sleep 0.3
    wmctrl -i -a "$VENTANA"
    reintenta 5 bash -c "xprop -id $VENTANA WM_STATE | grep -q Normal" ||
        falla "$estado: the window was not restored"
}

pantalla_completa() {
    local antes
    antes=$(tamano)
    teclea alt+Return
    reintenta 5 es_tamano 1280x1024 || falla "$estado: Alt+Enter gave $(tamano), not fullscreen"
    reintenta 5 muestra "$@" || falla "$estado: fullscreen does not show the picture: $(cat "$TRABAJO/recorte")"
    teclea alt+Return
    reintenta 5 es_tamano "$antes" || falla "$estado: second Alt+Enter gave $(tamano), not $antes"
}

# Everything that can be done to the window, each followed by the picture
# it must still show ($@: the picture and the zone compared).
maneja_la_ventana() {
    local t
    for t in "${TAMANOS[@]}"; do
        redimensiona "${t%%:*}" "${t#*:}"
        reintenta 5 muestra "$@" ||
            falla "$estado: at $(tamano) the picture changed $(cat "$TRABAJO/recorte")"
    done
    minimiza_y_restaura
    reintenta 5 muestra "$@" || falla "$estado: after minimising the picture changed"
    pantalla_completa "$@"
    reintenta 5 muestra "$@" || falla "$estado: after fullscreen the picture changed"
    echo "$estado: resized to ${TAMANOS[*]%%:*}, minimised, fullscreen: picture kept"
}

# A click on the group that settles longest, on the last pixel of one of its
# cells towards the lower right (+) or the first towards the upper left (-),
# where the next cell is of another group: the board must settle to what the
# rules give for that group, so the click landed on that very pixel's cell.
#   clic_en_grupo LADO [DESPUES XDOTOOL...]
# With more, the xdotool commands go in the same call as the click, so they
# reach the window while the board is falling; DESPUES then waits for their
# effect.
clic_en_grupo() {
    local lado=$1 despues=${2:-true}
    shift $(($# > 1 ? 2 : 1))
    captura "$TRABAJO/antes.png" || falla "$estado: no picture before the click"
    local donde
    donde=$("$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" "$lado" 2>/dev/null) ||
        falla "$estado: no group left to click"
    pulsa $donde "$@"
    $despues
    reintenta 5 muestra "$TRABAJO/asentada.png" tablero ||
        falla "$estado: at $(tamano) the click at $donde did not remove that group, or the board did not settle as the rules say $(cat "$TRABAJO/recorte")"
    reintenta 2 muestra "$TRABAJO/antes.png" fuera ||
        falla "$estado: the frame changed around the board"
}

es_ya() { reintenta 5 es_tamano "$1" || falla "$estado: the window is $(tamano), not $1"; }
restaura() {
    reintenta 5 bash -c "xprop -id $VENTANA WM_STATE | grep -q Iconic" ||
        falla "$estado: the window was not minimised"
    wmctrl -i -a "$VENTANA"
    reintenta 5 bash -c "xprop -id $VENTANA WM_STATE | grep -q Normal" ||
        falla "$estado: the window was not restored"
}

arranca_gestor
arranca_juego

estado="prompt"
reintenta 5 muestra "$TRABAJO/pregunta.png" || falla "the first prompt does not show"
maneja_la_ventana "$TRABAJO/pregunta.png"
teclea shift+s
reintenta 5 lee_como "partida 10 0 0" || falla "S at the prompt did not start a game: $(lectura 2>&1)"

estado="game"
captura "$TRABAJO/partida.png"
paso=$(lectura | cut -d' ' -f3)
maneja_la_ventana "$TRABAJO/partida.png" sin_esfera
# Still running: the hand goes on stepping.
sigue() { [ "$(lectura | cut -d' ' -f3)" -gt "$paso" ]; }
reintenta 7 sigue || falla "$estado: the hand stopped after handling the window"
for t in 1000x700:1000x700 700x500:700x500 1278x958:1278x958; do
    redimensiona "${t%%:*}" "${t#*:}"
    clic_en_grupo +
    clic_en_grupo -
done
teclea alt+Return
reintenta 5 es_tamano 1280x1024 || falla "$estado: no fullscreen"
clic_en_grupo +
clic_en_grupo -
teclea alt+Return
reintenta 5 es_tamano 1278x958 || falla "$estado: fullscreen did not end"
echo "$estado: clicks landed on their cells at 1000x700, 700x500, 1278x958 and fullscreen"

estado="pause"
teclea shift+p
reintenta 5 lee_que_empieza "partida" || falla "$estado: no game screen"
en_pausa() { [ "$(lectura | cut -d' ' -f4)" = 1 ]; }
reintenta 5 en_pausa || falla "$estado: P did not pause"
captura "$TRABAJO/pausa.png"
# The whole picture, dial included: a paused game does not read the clock.
maneja_la_ventana "$TRABAJO/pausa.png"
sleep 1
muestra "$TRABAJO/pausa.png" || falla "$estado: the pause ended while the window was handled"
teclea x
fuera_de_pausa() { [ "$(lectura | cut -d' ' -f4)" = 0 ]; }
reintenta 5 fuera_de_pausa || falla "$estado: a key did not end the pause"

estado="settling"
redimensiona 1000x700 1000x700
activa
clic_en_grupo + "es_ya 1278x958" windowsize "$VENTANA" 1278 958
clic_en_grupo - "es_ya 700x500" windowsize "$VENTANA" 700 500
clic_en_grupo + "es_ya 640x480" windowsize "$VENTANA" 500 400
clic_en_grupo - restaura windowminimize "$VENTANA"
activa
clic_en_grupo + "es_ya 1280x1024" key alt+Return
clic_en_grupo - "es_ya 640x480" key alt+Return
echo "$estado: resized, minimised and fullscreen in the same call as the click: the board settled" \
    "as the rules say"

# A settling takes a few frames, too short to handle the window at length;
# a pause right after the click holds the board where it was falling.
estado="settling, paused"
for intento in 1 2 3; do
    captura "$TRABAJO/antes.png" || falla "$estado: no picture before the click"
    donde=$("$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" + 2>/dev/null) ||
        falla "$estado: no group left to click"
    pulsa $donde key --delay 0 shift+p
    reintenta 5 en_pausa || falla "$estado: P did not pause"
    captura "$TRABAJO/pausa.png"
    "$CAPTURA" igual "$TRABAJO/pausa.png" "$TRABAJO/asentada.png" tablero 2>/dev/null || break
    # The board had settled already: go on and try again.
    teclea x
    reintenta 5 fuera_de_pausa || falla "$estado: a key did not end the pause"
done
if [ "$intento" = 3 ] && muestra "$TRABAJO/asentada.png" tablero; then
    echo "$estado: the pause never came before the board had settled; skipped"
else
    maneja_la_ventana "$TRABAJO/pausa.png"
    teclea x
    reintenta 5 muestra "$TRABAJO/asentada.png" tablero ||
        falla "$estado: after the pause the board did not settle as the rules say"
    echo "$estado: the board held mid-fall, then settled as the rules say"
fi

captura "$TRABAJO/antes.png"
donde=$("$CAPTURA" grupo "$TRABAJO/antes.png" "$TRABAJO/asentada.png" + 2>/dev/null) ||
    falla "$estado: no group left to click"
pulsa_y_cierra() {
    pulsa $donde
    wmctrl -c Colorines
}
termina_tras "close while settling" 1000 0 pulsa_y_cierra

arranca_juego
reintenta 5 muestra "$TRABAJO/pregunta.png" || falla "the first prompt does not show"
termina_tras "close at the prompt" 1000 0 wmctrl -c Colorines

arranca_juego
teclea shift+s
reintenta 5 lee_como "partida 10 0 0" || falla "S at the prompt did not start a game"
termina_tras "close in a game" 1000 0 wmctrl -c Colorines

arranca_juego
teclea shift+s
reintenta 5 lee_como "partida 10 0 0" || falla "S at the prompt did not start a game"
teclea shift+p
reintenta 5 en_pausa || falla "P did not pause"
termina_tras "close in a pause" 1000 0 wmctrl -c Colorines
echo ok
