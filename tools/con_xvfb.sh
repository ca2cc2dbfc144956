#!/usr/bin/env bash
# Runs a command inside a fresh Xvfb display, with openbox as its window
# manager when asked (CON_GESTOR=1), and stops both by PID afterwards. The
# screen is 1280x1024x24 unless CON_PANTALLA says otherwise. Where no
# XDG_RUNTIME_DIR is set (a CI job, a build without a login session), it
# gets a private one of its own for the run, as a login would give it: the
# window system's libraries look there, and complain when it is missing.
#   tools/con_xvfb.sh COMMAND [ARGS...]
set -euo pipefail

listo=$(mktemp)
propio=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    propio=$(mktemp -d) # mode 0700, as the directory must be
    export XDG_RUNTIME_DIR=$propio
fi
# -noreset: by default the server resets whenever its last client leaves, and
# drops whoever connects meanwhile (the next test's window, at random).
Xvfb -screen 0 "${CON_PANTALLA:-1280x1024x24}" -nolisten tcp -noreset -displayfd 3 3>"$listo" 2>/dev/null &
xvfb=$!
gestor=""
limpia() {
    [ -n "$gestor" ] && kill "$gestor" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$listo"
    [ -n "$propio" ] && rm -rf "$propio"
    return 0
}
trap limpia EXIT

for _ in $(seq 100); do
    [ -s "$listo" ] && break
    sleep 0.1
done
[ -s "$listo" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$listo")"
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

if [ "${CON_GESTOR:-0}" = 1 ]; then
    openbox >/dev/null 2>&1 &
    gestor=$!
    sleep 0.5
fi

"$@"
