#!/bin/bash
# Serves the browser edition's site on this machine only, and opens it in the
# desktop's browser where there is a desktop and a browser to open it with.
#   tools/sirve_web.sh SITIO [PUERTO]
set -euo pipefail

sitio=${1:?uso: sirve_web.sh SITIO [PUERTO]}
puerto=${2:-8640}
[ -f "$sitio/index.html" ] || { echo "sirve_web.sh: no site in $sitio (make web)" >&2; exit 1; }
[[ $puerto =~ ^[0-9]+$ ]] || { echo "sirve_web.sh: the port must be a number" >&2; exit 1; }

direccion="http://127.0.0.1:$puerto/"
# Debian's python3 serves .wasm as application/wasm, which the browser
# needs to compile the module while it downloads.
python3 -m http.server --bind 127.0.0.1 --directory "$sitio" "$puerto" &
servidor=$!
trap 'kill "$servidor" 2>/dev/null || true' EXIT INT TERM

echo "Colorines en $direccion (Ctrl+C para terminar)"
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && command -v xdg-open >/dev/null; then
    sleep 0.5
    xdg-open "$direccion" >/dev/null 2>&1 || true
fi
wait "$servidor"
