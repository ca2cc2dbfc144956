#!/usr/bin/env bash
# --graba with a file that cannot be made ends the program with status 2
# before any window opens; one that is there is replaced; a write that fails
# stops the recording, not the game. No display: a game that got as far as
# opening its window prints "Error de graficos" instead, and, reading no key
# from an empty input, ends with status 1.
#   prueba_grabacion_rutas.sh COLORINES COLORINES_GUION
set -u
colorines=$1
guion=$2
trabajo=$(mktemp -d)
# A settings folder of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$trabajo/config
trap 'rm -rf "$trabajo"' EXIT
fallos=0
falla() { echo "FALLO: $*"; fallos=$((fallos + 1)); }

ejecuta() {
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=ninguno "$colorines" --graba "$1" \
        </dev/null >"$trabajo/salida" 2>"$trabajo/errores"
}

# Path, what standard error must say.
while read -r ruta motivo; do
    ejecuta "$ruta"
    estado=$?
    [ $estado -eq 2 ] || falla "$ruta: status $estado, not 2"
    grep -q "no se puede grabar en $ruta: $motivo" "$trabajo/errores" ||
        falla "$ruta: standard error says: $(cat "$trabajo/errores")"
    grep -q 'Error de graficos' "$trabajo/salida" && falla "$ruta: the game started"
done <<FIN
$trabajo/no_existe/partida.guion la carpeta no existe
$trabajo es una carpeta
$trabajo/ es una carpeta
FIN
[ -e "$trabajo/no_existe" ] && falla "a missing folder was made"

# An existing file is replaced by the recording of this run.
printf 'viejo\nviejo\nviejo\n' >"$trabajo/vieja.guion"
ejecuta "$trabajo/vieja.guion"
estado=$?
[ $estado -eq 1 ] || falla "an existing file: status $estado, not the game's 1"
head -n 1 "$trabajo/vieja.guion" | grep -q '^# grabación de Colorines [0-9]' ||
    falla "an existing file was not replaced: $(head -n 1 "$trabajo/vieja.guion")"
grep -q viejo "$trabajo/vieja.guion" && falla "the old file's lines are still there"
[ "$(tail -n 3 "$trabajo/vieja.guion" | tr '\n' ' ')" = "termina 1 captura final.png fin " ] ||
    falla "the recording does not close with the program's end: $(tail -n 3 "$trabajo/vieja.guion")"
[ -s "$trabajo/errores" ] && falla "an existing file: standard error says $(cat "$trabajo/errores")"

# A name with what a shell would expand is only a name.
raro="$trabajo/\$(touch hecho) *;x"
ejecuta "$raro"
[ -f "$raro" ] || falla "a name with shell characters was not taken as it is"
[ -e hecho ] || [ -e "$trabajo/hecho" ] && falla "a name was run through a shell"

# A full disk: the very first write fails; the game runs and ends as without
# a recording, and says why at the end.
ejecuta /dev/full
estado=$?
[ $estado -eq 1 ] || falla "/dev/full: status $estado, not the game's 1"
grep -q 'Error de graficos' "$trabajo/salida" || falla "/dev/full: the game did not run"
grep -q '^colorines: la grabación se detuvo: no se pudo escribir en /dev/full: el disco está lleno$' \
    "$trabajo/errores" || falla "/dev/full: standard error says: $(cat "$trabajo/errores")"

[ $fallos -eq 0 ] && echo ok
[ $fallos -eq 0 ]
