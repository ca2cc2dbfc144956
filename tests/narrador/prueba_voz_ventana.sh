#!/usr/bin/env bash
# The window's voice, heard through a stand-in for the speech service: what
# it says and in which language, F7 on and off with the library let go, what
# is saved of it, and a service that never answers, which costs the game
# nothing. Runs inside a display of its own (tools/con_xvfb.sh).
#   prueba_voz_ventana.sh COLORINES
set -euo pipefail
COLORINES=$1
AQUI=$(cd "$(dirname "$0")" && pwd)
source "$AQUI/../reintenta.sh"

TRABAJO=$(mktemp -d)
SERVIDOR=""
JUEGO=""
# Ended, or ended and not yet waited for: kill -0 succeeds on a zombie.
acabado() { [[ "$(ps -o stat= -p "$1" 2>/dev/null)" =~ ^(Z|)$ ]]; }
termina() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    reintenta 2 acabado "$pid" || kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
limpia() {
    termina "$JUEGO"
    termina "$SERVIDOR"
    rm -rf "$TRABAJO"
}
trap limpia EXIT
falla() {
    echo "FAIL: $*" >&2
    for f in "$TRABAJO"/oido "$TRABAJO"/errores; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }
    done
    exit 1
}

export SPEECHD_ADDRESS=unix_socket:$TRABAJO/ssip
export HOME=$TRABAJO/casa XDG_CONFIG_HOME=$TRABAJO/config
AJUSTES=$XDG_CONFIG_HOME/colorines/ajustes

# arranca_servidor [--mudo]
arranca_servidor() {
    termina "$SERVIDOR"
    : >"$TRABAJO/oido"
    /usr/bin/python3 "$AQUI/servidor_ssip.py" "$TRABAJO/ssip" "$TRABAJO/oido" "$@" &
    SERVIDOR=$!
    reintenta 10 test -S "$TRABAJO/ssip" || falla "the speech stand-in did not start"
}
# arranca_juego [OPTIONS...]; COLORINES_TRAZA=1 puts each present on
# standard error.
arranca_juego() {
    COLORINES_TRAZA=1 "$COLORINES" "$@" 2>"$TRABAJO/errores" &
    JUEGO=$!
    VENTANA=$(xdotool search --sync --name '^Colorines$' | head -n1)
}
acaba_juego() {
    # The window may be gone before xdotool has let the key go, which then
    # stays down for the next window: it is let go here.
    xdotool key --window "$VENTANA" Escape 2>/dev/null || true
    xdotool keyup Escape 2>/dev/null || true
    reintenta 10 acabado "$JUEGO" || falla "Esc did not end the game"
    wait "$JUEGO" 2>/dev/null || true
    JUEGO=""
}
tecla() { xdotool key --window "$VENTANA" "$@"; }
presentes() { grep -c '^presenta ' "$TRABAJO/errores" || true; }
# Counted again at each try: reintenta runs the words it is given, and a
# count expanded on its line would be the one from before the wait.
presentados() { [ "$(presentes)" -ge "$1" ]; }
# calla: Shift+S deals, and once the deal has been presented (a voice that
# is on has been handed the new game by then), nothing has been said.
calla() {
    reintenta 10 presentados 1 || falla "no first picture"
    tecla shift+s
    reintenta 10 presentados 2 || falla "no deal"
    # What the voice is handed reaches the service from a thread of its own.
    sleep 0.3
    [ ! -s "$TRABAJO/oido" ] || falla "$1"
}
# oye TEXT: waits until the service has been asked to say exactly TEXT, in
# Spanish.
oye() {
    reintenta 10 /usr/bin/python3 -c '
import json, sys
for l in open(sys.argv[1], encoding="utf-8"):
    m = json.loads(l)
    if m["texto"] == sys.argv[2] and m["idioma"] == "es":
        sys.exit(0)
sys.exit(1)' "$TRABAJO/oido" "$1" || falla "never heard «$1»"
}
biblioteca_cargada() { grep -q libspeechd "/proc/$JUEGO/maps"; }

# --voz: the prompt, a new game, F7 off (the library let go) and on again,
# and the game under way told as such.
arranca_servidor
arranca_juego --voz
oye "¿Desea hechar una partida?(S/N):"
tecla shift+s
oye "Partida nueva: 10 bombas, 170 segundos"
# The keyboard pointer came with the voice: an arrow moves it.
tecla Down
reintenta 10 grep -q '"texto": "[a-z]*, [a-z ]*[0-9]*; columna [0-9]*, fila [0-9]*"' "$TRABAJO/oido" ||
    falla "an arrow told no cell"
# A value of the command line's is never saved: F2 saves the others.
tecla F2
reintenta 10 test -s "$AJUSTES" || falla "F2 saved nothing"
! grep -q '^voz' "$AJUSTES" || falla "--voz was saved: $(cat "$AJUSTES")"
tecla F7
reintenta 10 bash -c "! grep -q libspeechd /proc/$JUEGO/maps" || falla "F7 off kept the library"
reintenta 10 grep -qx 'voz no' "$AJUSTES" || falla "F7 off was not saved: $(cat "$AJUSTES")"
tecla F7
oye "Voz activada"
oye "Partida en curso: 10 bombas, 170 segundos"
biblioteca_cargada || falla "F7 on did not load the library"
reintenta 10 grep -qx 'voz si' "$AJUSTES" || falla "F7 on was not saved"
acaba_juego

# Saved on, it comes on by itself; --voz=no wins for the run, and nothing
# of the voice is loaded or reached then.
arranca_servidor
arranca_juego
oye "¿Desea hechar una partida?(S/N):"
acaba_juego
arranca_servidor
arranca_juego --voz=no
calla "--voz=no still spoke"
biblioteca_cargada && falla "--voz=no loaded the library"
acaba_juego
rm -f "$AJUSTES"

# Unsaid, the voice follows the desktop's screen reader, and what came from
# there is not saved. The accessibility bus comes with the session bus this
# test runs in (make test gives it one of its own).
if [ -x /usr/libexec/at-spi-bus-launcher ] && command -v gdbus >/dev/null; then
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    BUS_A11Y=$!
    trap 'kill $BUS_A11Y 2>/dev/null; limpia' EXIT
    lector() {
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<$1>" >/dev/null
    }
    reintenta 10 lector true || falla "no accessibility bus"
    arranca_servidor
    arranca_juego
    oye "¿Desea hechar una partida?(S/N):"
    tecla F2
    reintenta 10 test -s "$AJUSTES" || falla "F2 saved nothing"
    ! grep -q '^voz' "$AJUSTES" || falla "the screen reader's voice was saved"
    acaba_juego
    lector false
    arranca_servidor
    arranca_juego
    calla "it spoke without a screen reader"
    acaba_juego
    rm -f "$AJUSTES"
fi

# A service that takes the connection and never answers: one line on
# standard error once 3 seconds have gone, and meanwhile the game deals at
# once.
arranca_servidor --mudo
inicio=$(date +%s%N)
arranca_juego --voz
reintenta 10 presentados 1 || falla "no first picture"
tecla shift+s
reintenta 2 presentados 2 || falla "the game did not deal while the voice was connecting"
reintenta 10 grep -q '^colorines: sin voz: ' "$TRABAJO/errores" || falla "no line about the voice"
fin=$(date +%s%N)
[ $(((fin - inicio) / 1000000)) -ge 3000 ] || falla "the line came before 3 seconds"
[ "$(grep -c 'sin voz' "$TRABAJO/errores")" = 1 ] || falla "more than one line"
acaba_juego
echo "ok"
