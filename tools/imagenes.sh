#!/usr/bin/env bash
# The README's pictures, made by the script runner from the scripts kept in
# the repository, so that they show what the code draws today.
#   tools/imagenes.sh RUNNER GUIONES IMAGENES
#       runs every GUIONES/*.guion in IMAGENES, where its captures land
#   tools/imagenes.sh --comprueba RUNNER GUIONES IMAGENES
#       runs them in a scratch folder and checks that they make exactly the
#       pictures in IMAGENES, pixel for pixel, and no others
set -euo pipefail

comprueba=0
if [ "${1:-}" = --comprueba ]; then
    comprueba=1
    shift
fi
[ $# = 3 ] || {
    echo "uso: $0 [--comprueba] RUNNER GUIONES IMAGENES" >&2
    exit 2
}
RUNNER=$(realpath "$1")
GUIONES=$(realpath "$2")
IMAGENES=$(realpath "$3")

ejecuta_guiones() {
    local destino=$1 guion estado
    for guion in "$GUIONES"/*.guion; do
        estado=0
        (cd "$destino" && "$RUNNER" "$guion") || estado=$?
        # Every script ends its game with ESC, so anything else is a fault.
        if [ "$estado" != 0 ]; then
            echo "FAIL: $guion ended with status $estado" >&2
            exit 1
        fi
    done
}

if [ "$comprueba" = 0 ]; then
    ejecuta_guiones "$IMAGENES"
    ls -l "$IMAGENES"/*.png
    exit 0
fi

nuevas=$(mktemp -d)
trap 'rm -rf "$nuevas"' EXIT
ejecuta_guiones "$nuevas"

lista() { (cd "$1" && ls -1 -- *.png 2>/dev/null) || true; }
if [ "$(lista "$nuevas")" != "$(lista "$IMAGENES")" ]; then
    echo "FAIL: the scripts make {$(lista "$nuevas" | xargs)}," \
        "but $IMAGENES holds {$(lista "$IMAGENES" | xargs)}: run make imagenes" >&2
    exit 1
fi
for nueva in "$nuevas"/*.png; do
    nombre=$(basename "$nueva")
    cmp -s "$nueva" "$IMAGENES/$nombre" && continue
    # Another libpng may write other bytes for the same pixels.
    distintos=$(compare -metric AE "$nueva" "$IMAGENES/$nombre" null: 2>&1) || true
    if [ "$distintos" != 0 ]; then
        echo "FAIL: $IMAGENES/$nombre differs from what its script makes now" \
            "($distintos pixels): run make imagenes, look at it, commit it" >&2
        exit 1
    fi
done
echo "ok: $(lista "$IMAGENES" | xargs) are what the scripts make"
