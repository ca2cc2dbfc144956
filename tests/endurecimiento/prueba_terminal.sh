#!/usr/bin/env bash
# Without a display the program says why on the terminal, waits for one key
# or sees the end of input, and ends with status 1, leaving the terminal in
# the mode it found it: with standard input closed, from a pipe, from
# /dev/null, and at a terminal (tmux) with a letter, an arrow key and Ctrl+C.
#   prueba_terminal.sh COLORINES
set -euo pipefail

JUEGO=$(realpath "$1")
TRABAJO=$(mktemp -d)
# A settings folder of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
# A tmux server of its own for each case: a server whose last session has
# been killed goes away by itself a moment later, and a new session asked of
# it meanwhile fails with "server exited unexpectedly".
SOCKETS=()
SOCKET=""
limpia() {
    local s
    for s in "${SOCKETS[@]}"; do
        tmux -L "$s" kill-server 2>/dev/null || true
    done
    rm -rf "$TRABAJO"
}
trap limpia EXIT

falla() {
    echo "FAIL: $*" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../reintenta.sh"

ERROR="Error de graficos: Graphics hardware not detected"
TECLA="Presione una tecla para terminar"
# No display of any kind, and no driver asked for.
sin_pantalla=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)

# Standard input closed, a pipe, and /dev/null: the key is the pipe's byte,
# or the end of input; either way the program goes on at once.
sin_terminal() {
    local que=$1
    shift
    local estado=0
    "$@" >"$TRABAJO/salida" 2>"$TRABAJO/errores" || estado=$?
    [ "$estado" = 1 ] || falla "$que: exit status $estado, not 1"
    [ "$(cat "$TRABAJO/salida")" = "$ERROR"$'\n'"$TECLA" ] ||
        falla "$que: the output was '$(cat "$TRABAJO/salida")'"
    echo "$que: the two texts, status 1"
}
sin_terminal "standard input closed" timeout 10 "${sin_pantalla[@]}" "$JUEGO" <&-
sin_terminal "a pipe" timeout 10 bash -c "echo x | ${sin_pantalla[*]} '$JUEGO'"
sin_terminal "/dev/null" timeout 10 "${sin_pantalla[@]}" "$JUEGO" </dev/null

# At a terminal: a shell in tmux keeps the terminal's mode before and after,
# the exit status, and whatever input the program left unread.
# Caught, not ignored, so that the program gets Ctrl+C as it would from a
# shell, and the shell goes on once it has ended.
cat >"$TRABAJO/envoltorio.sh" <<EOF
trap : INT
stty -g >"$TRABAJO/antes"
${sin_pantalla[*]} "$JUEGO"
echo \$? >"$TRABAJO/estado.tmp"
stty -g >"$TRABAJO/despues"
resto=""
read -r -t 0.3 -n 20 resto || true
printf '%s' "\$resto" >"$TRABAJO/resto"
mv "$TRABAJO/estado.tmp" "$TRABAJO/estado"
sleep 60
EOF

pantalla_tmux() { tmux -L "$SOCKET" capture-pane -p -t juego; }
espera_texto() { pantalla_tmux | grep -qF "$TECLA"; }

en_terminal() {
    local que=$1 esperado=$2
    shift 2
    rm -f "$TRABAJO/estado" "$TRABAJO/antes" "$TRABAJO/despues" "$TRABAJO/resto"
    SOCKET="colorines-terminal-$$-${#SOCKETS[@]}"
    SOCKETS+=("$SOCKET")
    tmux -L "$SOCKET" -f /dev/null new-session -d -s juego -x 100 -y 20 "bash $TRABAJO/envoltorio.sh"
    reintenta 10 espera_texto || falla "$que: the texts never showed: $(pantalla_tmux)"
    pantalla_tmux | grep -qF "$ERROR" || falla "$que: no graphics error text"
    sleep 0.3
    [ ! -e "$TRABAJO/estado" ] || falla "$que: the program did not wait for a key"
    tmux -L "$SOCKET" send-keys -t juego "$@"
    reintenta 5 test -e "$TRABAJO/estado" || falla "$que: still waiting after the key"
    local estado
    estado=$(cat "$TRABAJO/estado")
    [ "$estado" = "$esperado" ] || falla "$que: exit status $estado, not $esperado"
    cmp -s "$TRABAJO/antes" "$TRABAJO/despues" ||
        falla "$que: terminal mode $(cat "$TRABAJO/despues"), was $(cat "$TRABAJO/antes")"
    [ ! -s "$TRABAJO/resto" ] || falla "$que: the program left '$(cat "$TRABAJO/resto")' unread"
    # The key is taken without echo: nothing follows the text.
    pantalla_tmux | grep -qE "${TECLA}\$" || falla "$que: the key was echoed: $(pantalla_tmux)"
    tmux -L "$SOCKET" kill-server
    echo "$que: the two texts, then the key: status $estado, terminal mode kept, nothing left unread"
}

en_terminal "a terminal, the key q" 1 q
en_terminal "a terminal, the Up arrow" 1 Up
en_terminal "a terminal, Ctrl+C" 130 C-c
echo ok
