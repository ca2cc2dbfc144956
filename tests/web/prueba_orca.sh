#!/usr/bin/env bash
# Orca itself in Firefox ESR: under a display of its own, with a session bus
# and the accessibility bus, Orca runs with its speech written to its debug
# log; the page opens, Orca reads it and hands the keys to the picture, an
# application, so that Shift+S typed through X
# reaches the game; and Orca says the new game.
#   tests/web/prueba_orca.sh SITIO
set -uo pipefail
sitio=${1:?uso: prueba_orca.sh SITIO}
temporal=$(mktemp -d "${TMPDIR:-/tmp}/colorines-orca.XXXXXX")
pids=()
limpia() {
    for p in "${pids[@]}"; do kill -TERM -- "-$p" 2>/dev/null; done
    sleep 0.5
    for p in "${pids[@]}"; do kill -KILL -- "-$p" 2>/dev/null; done
    rm -rf "$temporal"
}
trap limpia EXIT
fallo() { echo "prueba_orca: $*" >&2; tail -5 "$temporal/orca.salida" >&2; tail -5 "$temporal/orca.log" >&2; grep -a "SPEECH OUTPUT" "$temporal/orca.log" 2>/dev/null | tail -20 >&2; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
espera() {
    local n=$1; shift
    for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.1; done
    return 1
}
# A process group of its own, so that it goes with all it started.
lanza() { setsid "$@" & pids+=($!); }

lanza Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset -displayfd 3 3>"$temporal/pantalla"
espera 100 test -s "$temporal/pantalla" || fallo "Xvfb did not start"
export DISPLAY=":$(cat "$temporal/pantalla")" HOME="$temporal" XDG_RUNTIME_DIR="$temporal"
export XDG_CONFIG_HOME="$temporal/config" GNOME_ACCESSIBILITY=1
# No speech service: Orca says what it would speak in its log, at once,
# rather than waiting on one it tries to start.
export SPEECHD_ADDRESS="unix_socket:$temporal/sin-servicio"
eval "$(dbus-launch --sh-syntax)"
[ -n "${DBUS_SESSION_BUS_PID:-}" ] || fallo "no session bus"
pids+=("$DBUS_SESSION_BUS_PID")
lanza /usr/libexec/at-spi-bus-launcher --launch-immediately
lanza python3 -u -m http.server --bind 127.0.0.1 --directory "$sitio" 0 >"$temporal/servidor" 2>&1
espera 100 grep -q "port" "$temporal/servidor" || fallo "the server did not start"
puerto=$(grep -o 'port [0-9]*' "$temporal/servidor" | head -1 | cut -d' ' -f2)
orca --replace --debug-file="$temporal/orca.log" -u "$temporal/orca" >"$temporal/orca.salida" 2>&1 & pids+=($!)
# Orca's log is written in blocks: what it says shows once more has been
# said after it.
espera 150 test -e "$temporal/orca.log" || fallo "Orca did not start"

# A profile that opens the page and nothing else.
mkdir -p "$temporal/perfil"
cat >"$temporal/perfil/user.js" <<'PREFS'
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.newtab.preload", false);
user_pref("browser.newtabpage.enabled", false);
PREFS
lanza firefox-esr --profile "$temporal/perfil" --no-remote "http://127.0.0.1:$puerto/" >/dev/null 2>&1
espera 300 grep -qa "SPEECH OUTPUT: 'Finished loading Colorines" "$temporal/orca.log" || fallo "Orca did not read the page"
espera 50 grep -qa "SPEECH OUTPUT: 'Focus mode'" "$temporal/orca.log" || fallo "Orca kept the keys in browse mode"
# Keys go to the window under the pointer: above the page, off the picture.
xdotool mousemove 640 10
xdotool key shift+s
# F8 asks for the state, which says more, and so brings the log out.
oida() { grep -qa "SPEECH OUTPUT: 'Partida nueva: 10 bombas, 170 segundos'" "$temporal/orca.log"; }
for ((vez = 0; vez < 10; vez++)); do
    espera 10 oida && break
    xdotool key F8
done
oida || fallo "Orca did not hear a game start"
echo "prueba_orca: Orca heard a game start"
