#!/bin/sh
# The runner writes what the narrator tells, one line a message with its
# time, on standard output or into a file below its folder, and refuses a
# file anywhere else.
set -u
GUION_BIN=$1
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT INT TERM
cd "$DIR" || exit 1
printf 'inicio 1700000000\nespera 0.5\ntecla S\nespera 0.5\nraton 190 110\nespera 0.1\ntecla N\nespera 0.1\n' > partida.guion
ESPERADO='0.000 ¿Desea hechar una partida?(S/N):
0.500 Partida nueva: 10 bombas, 170 segundos
1.016 amarillo, grupo de 2; columna 5, fila 1'
fallos=0
falla() { echo "FALLO: $*"; fallos=$((fallos + 1)); }

# What is told, and where it goes.
salida=$("$GUION_BIN" --narracion partida.guion 2>/dev/null)
[ "$salida" = "$ESPERADO" ] || falla "standard output: $salida"
mkdir sub
"$GUION_BIN" --narracion=sub/narracion.txt partida.guion >/dev/null 2>&1
[ "$(cat sub/narracion.txt 2>/dev/null)" = "$ESPERADO" ] || falla "file: $(cat sub/narracion.txt 2>&1)"
[ -z "$("$GUION_BIN" partida.guion 2>/dev/null)" ] || falla "told without being asked"

# Paths outside the folder: refused before anything runs, with status 2.
for ruta in /tmp/narracion.txt ../narracion.txt sub/../../narracion.txt ''; do
    "$GUION_BIN" "--narracion=$ruta" partida.guion >/dev/null 2>err.txt
    estado=$?
    [ "$estado" = 2 ] || falla "--narracion=$ruta gave status $estado"
    [ -s err.txt ] || falla "--narracion=$ruta said nothing"
done
[ ! -e ../narracion.txt ] || falla "a file was written outside the folder"
exit $((fallos != 0))
