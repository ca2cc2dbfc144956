#!/usr/bin/env bash
# Floods of keys on the real window: a key held down for 10 s (auto-repeat)
# and bursts of 10,000 typed keys. The queue stays bounded and keeps the
# keys it took, in order; memory stays flat; the game goes on and acts on
# the key that follows a flood.
#   prueba_teclas.sh COLORINES SONDA_TECLAS CAPTURA_VENTANA
source "$(dirname "$0")/../comun_ventana.sh" "$1" "$3"
SONDA=$2

# 10,000 lower-case letters, the same every run.
awk 'BEGIN { srand(7); for (i = 0; i < 10000; i++) printf "%c", 97 + int(rand() * 26) }' \
    >"$TRABAJO/rafaga"
RAFAGA=$(cat "$TRABAJO/rafaga")

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$JUEGO_PID/status"; }
vivo() { kill -0 "$JUEGO_PID" 2>/dev/null || falla "$1: the program is gone"; }

arranca_sonda() {
    "$SONDA" "$@" >"$TRABAJO/sonda" 2>&1 &
    JUEGO_PID=$!
    reintenta 10 grep -q '^lista$' "$TRABAJO/sonda" || falla "the key probe did not start"
    VENTANA=$(timeout 10 xdotool search --sync --onlyvisible --pid "$JUEGO_PID" --name '^Colorines$' |
        head -n1) || true
    [ -n "$VENTANA" ] || falla "no window for the key probe"
    activa
}

# The codes the probe has taken, as letters, the ESC that ends it left out.
tomadas() { grep -E '^[0-9]+$' "$TRABAJO/sonda" | grep -v '^27$' | awk '{ printf "%c", $1 + 0 }'; }

# Codes still queued after the last click: those the probe had queued when
# it saw the release, less those it has taken since; nothing until it has
# seen one.
por_tomar() {
    awk '/^suelto / { n = $2; visto = 1; next } visto && /^[0-9]+$/ { n-- } END { if (visto) print n }' \
        "$TRABAJO/sonda"
}
vacia_tras_el_clic() { [ "$(por_tomar)" = 0 ]; }

# The game's trace (COLORINES_TRAZA=1) shows a button's release once the
# game has read it from the window.
sueltas() { grep -c '^raton [0-9]* arriba' "$TRABAJO/salida" || true; }
mas_sueltas_que() { [ "$(sueltas)" -gt "$1" ]; }

# Clicks where nothing takes a click (outside the board and the counter),
# and waits until the program has read the click: the X server delivers a
# window's events in order, and xdotool has returned only once the server
# had taken all its keys, so every key typed before has then met the queue.
# How long a loaded machine takes to get there is not the program's doing:
# the bounds are for a hang.
alcanza_a_la_sonda() {
    pulsa 10 470
    reintenta 60 vacia_tras_el_clic ||
        falla "key probe: the flood not read 60 s after it was typed ($(por_tomar) codes queued)"
}
alcanza_al_juego() {
    local antes
    antes=$(sueltas)
    pulsa 10 470
    reintenta 60 mas_sueltas_que "$antes" || falla "the game did not read a click 60 s after a flood"
}

arranca_gestor

# A held key repeats, each repeat one key, none twice: at the X server's
# default rate (25 a second after 660 ms) that is some 230 in 10 s.
arranca_sonda
xdotool keydown a
sleep 10
xdotool keyup a
sleep 0.3
veces=$(pulsa_tecla_entregada Escape)
[ "$veces" = 1 ] || echo "(the X server lost the first Escape after the held key: pressed $veces times)"
termina_tras "key probe, a held for 10 s" 2000 0 true
n=$(tomadas | wc -c)
[ -z "$(tomadas | tr -d a)" ] || falla "a held a gave other keys: $(tomadas | tr -d a | head -c 40)"
[ "$n" -ge 100 ] && [ "$n" -le 300 ] || falla "a held for 10 s gave $n keys"
echo "key probe: a held for 10 s gave $n keys, all a"

# A probe that reads nothing for 5 s while a burst comes: the queue keeps
# the first 64 codes and drops what comes while it is full, without
# overwriting any. So the probe takes the burst's first 64, then later keys
# of the burst, in order, none twice, with gaps wherever the queue was full;
# an unbounded queue would have given it all 10,000.
arranca_sonda 5000
xdotool type --delay 0 "$RAFAGA"
# A full queue drops the ESC too: it goes in once the probe has read the
# whole flood and taken what its queue held then.
alcanza_a_la_sonda
[ "$(grep -c '^[0-9]' "$TRABAJO/sonda")" -ge 64 ] || falla "key probe: it never took the first 64 keys"
pulsa_tecla_entregada Escape >/dev/null
termina_tras "key probe, 10,000 typed keys" 2000 0 true
# The burst's index of the key taken after the first 64 (past the burst's
# end when none was), or the fault.
hueco=$(printf '%s\n%s\n' "$RAFAGA" "$(tomadas)" | awk -v cola=64 '
    NR == 1 { enviadas = $0; next }
    NR == 2 { tomadas = $0 }
    END {
        if (length(tomadas) < cola || substr(tomadas, 1, cola) != substr(enviadas, 1, cola)) {
            print "the first " cola " keys taken are not the first typed"; exit 1
        }
        j = cola + 1; primero = length(enviadas) + 1
        for (i = cola + 1; i <= length(tomadas); i++) {
            c = substr(tomadas, i, 1)
            while (j <= length(enviadas) && substr(enviadas, j, 1) != c) j++
            if (j > length(enviadas)) { print "key " i " taken is out of the order typed"; exit 1 }
            if (i == cola + 1) primero = j
            j++
        }
        print primero
    }') || falla "key probe: $hueco"
tomadas=$(tomadas)
if [ "$hueco" -gt "${#RAFAGA}" ]; then
    echo "key probe: ${#tomadas} of ${#RAFAGA} keys taken: the first 64 and no later one"
else
    echo "key probe: ${#tomadas} of ${#RAFAGA} keys taken: the first 64, then later ones in order" \
        "from key $hueco"
fi
[ "${#tomadas}" -lt "${#RAFAGA}" ] || falla "key probe: every key of the burst was kept"

# The game at the prompt: a held key, then a burst and an S behind it, which
# must start a game; in the game, a burst and a P behind it, which must pause
# it; then ESC ends the pause and, taken next, the game.
export COLORINES_TRAZA=1
arranca_juego
reintenta 5 lee_como "pregunta 0" || falla "the first prompt does not show"
antes=$(rss)
xdotool keydown a
sleep 10
xdotool keyup a
vivo "a held at the prompt"
reintenta 5 lee_como "pregunta 0" || falla "the prompt changed after a held a"
tras_sujetar=$(rss)

xdotool type --delay 0 "$RAFAGA"
# Once the game has read the flood: a full queue would drop the S too. At the
# prompt the game takes every queued code before it reads the window again.
alcanza_al_juego
teclea shift+s
reintenta 10 lee_que_empieza "partida 10 0" || falla "the S after a burst did not start a game"
tras_rafaga=$(rss)

xdotool type --delay 0 "$RAFAGA"
# In a game every pass takes one code and reads the window.
alcanza_al_juego
teclea shift+p
en_pausa() { [ "$(lectura | cut -d' ' -f4)" = 1 ]; }
reintenta 10 en_pausa || falla "the P after a burst in a game did not pause it"
tras_otra=$(rss)
echo "game: RSS ${antes} kB at the prompt, ${tras_sujetar} kB after a held key," \
    "${tras_rafaga} kB after 10,000 keys, ${tras_otra} kB after 10,000 more"
# The second burst finds every buffer the first one grew.
[ "$tras_otra" -le $((tras_rafaga + 256)) ] ||
    falla "memory grew by $((tras_otra - tras_rafaga)) kB over the second burst"
[ "$tras_rafaga" -le $((antes + 4096)) ] ||
    falla "memory grew by $((tras_rafaga - antes)) kB over a burst"
# One ESC: it ends the pause, stays queued, and is taken next as a key.
termina_tras "ESC in a pause" 2000 0 teclea Escape
echo ok
