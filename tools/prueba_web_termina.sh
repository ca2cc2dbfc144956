#!/usr/bin/env bash
# A browser suite that fails ends, with its failure, well within its limit,
# and leaves nothing of its own running: the site without its module, and
# from each suite a test that loads it (the offline one, which opens a
# browser of its own; Firefox and WebKit, each with its driver and WebKit's
# display). Run from the repository's top.
#   tools/prueba_web_termina.sh SITIO LICENCIA
set -uo pipefail

sitio=${1:?uso: prueba_web_termina.sh SITIO LICENCIA}
licencia=${2:?uso: prueba_web_termina.sh SITIO LICENCIA}
carpeta=$(cd "$(dirname "$sitio")" && pwd)
roto=$carpeta/sitio-sin-modulo
limite=120
trap 'rm -rf "$roto"' EXIT

rm -rf "$roto" && cp -r "$sitio" "$roto" && rm "$roto/colorines.wasm" || exit 1
desde=$SECONDS
COLORINES_MOTORES=firefox,webkit tools/con_limite.sh $limite "every engine's suite, no module" \
    node --test-name-pattern='S deals a game' tests/web/cada_motor.mjs "$roto" build/colorines-guion \
    >"$carpeta/termina_motores.txt" 2>&1 &
motores=$!
tools/con_limite.sh $limite "chromium's suite, no module" \
    node --test-name-pattern='plays offline' tests/web/pruebas.mjs "$roto" build/colorines-guion \
    build/colorines-icono "$licencia" >"$carpeta/termina_cromo.txt" 2>&1
cromo=$?
wait $motores
cada=$?

mal=0
for r in "chromium's:$cromo:termina_cromo" "every engine's:$cada:termina_motores"; do
    IFS=: read -r quien estado informe <<<"$r"
    if [ "$estado" != 1 ]; then
        cat "$carpeta/$informe.txt"
        echo "prueba-web-termina: $quien suite on a site without its module ended with $estado, not with its failure (1)"
        mal=1
    fi
done
# The site's servers are the only processes that name its folder.
if pgrep -f "[h]ttp.server.*$roto" >/dev/null; then
    pgrep -af "[h]ttp.server.*$roto"
    echo "prueba-web-termina: a server the suites started is still running"
    mal=1
fi
[ $mal = 0 ] && echo "prueba-web-termina: both suites failed and ended, in $((SECONDS - desde)) s"
exit $mal
