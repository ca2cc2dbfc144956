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

# What is told, and where it goes: standard output, or a file beneath the
# folder the runner writes in (--carpeta, the current one by default).
salida=$("$GUION_BIN" --narracion partida.guion 2>/dev/null)
[ "$salida" = "$ESPERADO" ] || falla "standard output: $salida"
mkdir sub
"$GUION_BIN" --narracion=sub/narracion.txt partida.guion >/dev/null 2>&1
[ "$(cat sub/narracion.txt 2>/dev/null)" = "$ESPERADO" ] || falla "file: $(cat sub/narracion.txt 2>&1)"
mkdir -p carpeta/sub
"$GUION_BIN" --carpeta carpeta --narracion=sub/narracion.txt partida.guion >/dev/null 2>&1
[ "$(cat carpeta/sub/narracion.txt 2>/dev/null)" = "$ESPERADO" ] || falla "file in --carpeta"
[ -z "$("$GUION_BIN" partida.guion 2>/dev/null)" ] || falla "told without being asked"

# Paths outside the folder, by name or through a link: refused, with
# status 2, and nothing written there.
mkdir fuera
ln -s ../fuera sub/enlace
ln -s ../fuera/narracion.txt sub/fichero
for ruta in /tmp/narracion.txt ../narracion.txt sub/../../narracion.txt '' \
    sub/enlace/narracion.txt sub/fichero; do
    "$GUION_BIN" "--narracion=$ruta" partida.guion >/dev/null 2>err.txt
    estado=$?
    [ "$estado" = 2 ] || falla "--narracion=$ruta gave status $estado"
    [ -s err.txt ] || falla "--narracion=$ruta said nothing"
done
[ ! -e ../narracion.txt ] && [ -z "$(ls fuera)" ] || falla "a file was written outside the folder"
exit $((fallos != 0))
