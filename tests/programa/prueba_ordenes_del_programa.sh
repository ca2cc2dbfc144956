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

# --graba to a pipe that nobody reads, or to a socket, is refused at once,
# rather than waited on before any window opens; a pipe that has a reader,
# or a device, is recorded to.
# As ejecuta, stopped after 10 s: a program that waits on a pipe never ends.
a_tiempo() {
    timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$PWD/config" \
        SDL_VIDEODRIVER=ninguno "$colorines" "$@" </dev/null >salida.txt 2>errores.txt
}
mkfifo tuberia
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' enchufe
for nadie in tuberia enchufe; do
    a_tiempo --graba "$nadie"; estado=$?
    [ $estado -eq 2 ] || falla "--graba $nadie: status $estado"
    grep -qx ".*colorines: nadie lee de $nadie" errores.txt ||
        falla "--graba $nadie: standard error says: $(cat errores.txt)"
done
cat tuberia >leida.txt &
lector=$!
a_tiempo --graba tuberia; estado=$?
wait $lector
[ $estado -eq 1 ] || falla "--graba to a pipe with a reader: status $estado, not the game's 1"
[ -s leida.txt ] || falla "--graba to a pipe with a reader: nothing recorded"
a_tiempo --graba /dev/full; estado=$?
[ $estado -eq 1 ] || falla "--graba /dev/full: status $estado, not the game's 1"
rm -f tuberia enchufe leida.txt

rm -rf salida.txt errores.txt config
[ $fallos -eq 0 ]
