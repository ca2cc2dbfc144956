#!/usr/bin/env bash
# The program's own options end it before any window opens: with no display
# to open and no key to read, the game itself would end with status 1 after
# "Error de graficos".
set -u
colorines=$1
fallos=0
falla() { echo "FALLO: $*"; fallos=$((fallos + 1)); }

ejecuta() {
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$PWD/config" SDL_VIDEODRIVER=ninguno \
        "$colorines" "$@" </dev/null >salida.txt 2>errores.txt
}

ejecuta --help; estado=$?
[ $estado -eq 0 ] || falla "--help: status $estado"
grep -q '^uso: ' salida.txt || falla "--help: no usage on standard output"
[ -s errores.txt ] && falla "--help: wrote to standard error: $(cat errores.txt)"

ejecuta --version; estado=$?
[ $estado -eq 0 ] || falla "--version: status $estado"
grep -qE '^colorines [0-9]+\.[0-9]+\.[0-9]+ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$' salida.txt ||
    falla "--version printed: $(cat salida.txt)"

ejecuta --no-existe; estado=$?
[ $estado -eq 2 ] || falla "unknown option: status $estado"
grep -q '^uso: ' errores.txt || falla "unknown option: no usage on standard error"
[ -s salida.txt ] && falla "unknown option: wrote to standard output: $(cat salida.txt)"
grep -q 'Error de graficos' salida.txt errores.txt && falla "unknown option: the game started"

for malo in "--formas no" "--formas=sí" "--teclado=" "--formas=si=no"; do
    # shellcheck disable=SC2086 # split on purpose: "--formas no" is two arguments
    ejecuta $malo; estado=$?
    [ $estado -eq 2 ] || falla "$malo: status $estado"
    head -n 1 errores.txt | grep -q '^.*colorines: ' || falla "$malo: no reason on standard error"
    grep -q '^uso: ' errores.txt || falla "$malo: no usage on standard error"
done

# The runner takes --formas[=si|no] and one script; anything else is its usage.
guion=$(dirname "$colorines")/colorines-guion
if [ -x "$guion" ]; then
    printf 'sin_pantalla\ntecla x\nespera 1\n' >vacio.guion
    for malo in "" "--formas" "--formas=sí vacio.guion" "--teclado vacio.guion" \
        "vacio.guion vacio.guion" "--formas no vacio.guion"; do
        # shellcheck disable=SC2086
        "$guion" $malo >salida.txt 2>errores.txt; estado=$?
        [ $estado -eq 2 ] || falla "colorines-guion $malo: status $estado"
        grep -q '^uso: .*--formas' errores.txt || falla "colorines-guion $malo: no usage"
    done
    for bueno in "--formas vacio.guion" "--formas=no vacio.guion" "vacio.guion"; do
        # shellcheck disable=SC2086
        "$guion" $bueno >salida.txt 2>errores.txt; estado=$?
        [ $estado -eq 1 ] || falla "colorines-guion $bueno: status $estado, not the game's 1"
    done
    rm -f vacio.guion
fi


# A size mode the window does not have, in either spelling.
for forma in "--escala grande" "--escala=grande"; do
    # shellcheck disable=SC2086
    ejecuta $forma; estado=$?
    [ $estado -eq 2 ] || falla "$forma: status $estado"
    grep -q 'grande' errores.txt || falla "$forma: no reason on standard error"
    grep -q '^uso: ' errores.txt || falla "$forma: no usage on standard error"
    grep -q 'Error de graficos' salida.txt errores.txt && falla "$forma: the game started"
done
ejecuta --help; grep -q -- '--escala MODO' salida.txt || falla "--help does not name --escala"

rm -rf salida.txt errores.txt config
[ $fallos -eq 0 ]
