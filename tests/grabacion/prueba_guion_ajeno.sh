# The runner under a script someone else sent: its captures land only
# beneath its folder, never through a link; it reads only a regular file of
# at most 64 MiB; its run stops past the machine's bounds; and a bad line is
# echoed cut and masked.
#   prueba_guion_ajeno.sh COLORINES_GUION [sin_las_largas]
# sin_las_largas leaves out the two runs that go to the bounds themselves,
# some seconds each: for a build under the sanitizers, ten times slower.
set -uo pipefail
RUNNER=$(realpath "$1")
LARGAS=${2:-con_las_largas}
TRABAJO=$(mktemp -d)
trap 'rm -rf "$TRABAJO"' EXIT
fallos=0

falla() {
    echo "FAIL: $caso: $*" >&2
    fallos=$((fallos + 1))
}

# A fresh folder to run in (aqui), one beside it that no script may reach
# (fuera) with a file in it, and a folder beneath aqui (sub).
prepara() {
    rm -rf "$TRABAJO/aqui" "$TRABAJO/fuera" "$TRABAJO/otra"
    mkdir -p "$TRABAJO/aqui/sub" "$TRABAJO/fuera" "$TRABAJO/otra"
    echo intacto >"$TRABAJO/fuera/victima.png"
}

# A script that saves one picture at the prompt, then leaves it.
con_captura() {
    printf 'espera 0.5\ncaptura %s\ncodigo 27\nespera 0.5\n' "$1" >"$TRABAJO/aqui/guion"
}

# corre ESTADO PATRON [ARGUMENTO...]: the runner in aqui ends with ESTADO and
# says something that matches PATRON (grep -E) on standard error.
corre() {
    local esperado=$1 patron=$2 estado=0
    shift 2
    (cd "$TRABAJO/aqui" && timeout 60 "$RUNNER" "$@" >/dev/null 2>"$TRABAJO/dicho") || estado=$?
    [ "$estado" = "$esperado" ] || falla "status $estado, not $esperado: $(head -c 300 "$TRABAJO/dicho")"
    if [ -n "$patron" ]; then
        grep -qE -- "$patron" "$TRABAJO/dicho" || falla "said $(head -c 300 "$TRABAJO/dicho")"
    fi
}

existe() { [ -s "$TRABAJO/$1" ] || falla "no $1"; }
no_existe() { [ ! -e "$TRABAJO/$1" ] || falla "$1 was written"; }
intacta() { [ "$(cat "$TRABAJO/fuera/victima.png")" = intacto ] || falla "fuera/victima.png was written"; }

# Where captures land: name, the capture's line, the runner's options, the
# status, what it says, and the file that must be there (or - for none).
while IFS='|' read -r caso captura opciones esperado patron escrito; do
    prepara
    ln -s ../fuera "$TRABAJO/aqui/enlace"
    ln -s ../fuera/victima.png "$TRABAJO/aqui/victima.png"
    ln -s ../fuera/nueva.png "$TRABAJO/aqui/colgante.png"
    con_captura "$captura"
    # shellcheck disable=SC2086 # the options are words
    corre "$esperado" "$patron" $opciones guion
    [ "$escrito" = - ] || existe "$escrito"
    no_existe fuera/nueva.png
    no_existe fuera/x.png
    intacta
done <<'FIN'
aqui|bien.png||0||aqui/bien.png
debajo|sub/dentro.png||0||aqui/sub/dentro.png
otra_carpeta|x.png|--carpeta ../otra|0||otra/x.png
otra_carpeta_con_igual|sub2.png|--carpeta=../otra|0||otra/sub2.png
absoluta|/dev/null||2|^guion:2: 'captura /dev/null': el nombre no es relativo$|-
sube|../fuera/x.png||2|^guion:2: .*'\.\.'|-
sube_por_en_medio|sub/../../fuera/x.png||2|^guion:2: .*'\.\.'|-
oculta|.x.png||2|^guion:2: .*empieza por un punto|-
no_es_png|x.txt||2|^guion:2: .*no acaba en \.png|-
por_un_enlace|enlace/x.png||2|^no se escribe enlace/x\.png: sale de la carpeta$|-
sobre_un_enlace|victima.png||2|^no se escribe victima\.png: sale de la carpeta$|-
sobre_un_enlace_colgante|colgante.png||2|^no se escribe colgante\.png: sale de la carpeta$|-
FIN

# What it reads: name, how the script is made (run in aqui, where it is
# "guion"), status, what it says, with @ between them.
while IFS='@' read -r caso hazlo esperado patron; do
    [[ $LARGAS = sin_las_largas && $caso = *_de_mas && $caso != sondeo_de_mas ]] && continue
    prepara
    (cd "$TRABAJO/aqui" && eval "$hazlo")
    corre "$esperado" "$patron" guion
done <<'FIN'
carpeta@mkdir guion@2@^guion: no es un fichero normal; no se lee$
fifo_sin_escritor@mkfifo guion@2@^guion: no es un fichero normal; no se lee$
dispositivo@ln -s /dev/zero guion@2@^guion: no es un fichero normal; no se lee$
mas_de_64_MiB@printf 'espera 1\n' >guion && truncate -s $((64 * 1024 * 1024 + 1)) guion@2@^guion: pasa de 64 MiB; no se lee$
sondeo_de_mas@printf 'espera 1\nsondeo 67108865\n' >guion@2@^guion:2: '67108865' no es un entero de 1 a 67108864$
sondeos_de_mas@printf '# grabación de Colorines 1.1.0\nsondeo 9\ntecla S\nsondeo 67108864\nfin\n' >guion@2@^guion: el programa llega a 67108864 sondeos; se detiene$
dias_de_mas@printf 'espera 1000000\nespera 1000000\nespera 1000000\n' >guion@2@^guion: el reloj del programa pasa de 30 días; se detiene$
linea_enorme@{ printf 'orden\033[2J\a'; head -c 1000000 /dev/zero | tr '\0' x; printf '\n'; } >guion@2@^guion:1: orden desconocida 'orden\?\[2J\?x+\.\.\.'$
FIN

caso=linea_enorme_corta
[ "$(wc -c <"$TRABAJO/dicho")" -lt 200 ] || falla "a message of $(wc -c <"$TRABAJO/dicho") bytes"

[ "$fallos" = 0 ] || exit 1
echo "ok: the runner keeps to its folder, its bounds and its lines"
