#!/usr/bin/env bash
# Checks the game as it is installed: the files of `cmake --install` pass the
# desktop's validators, with and without a project home; the Debian package
# passes lintian with no tag at all, carries one version and date everywhere,
# depends on what the binary links against, installs where desktops look,
# starts to its first prompt under Xvfb and is removed again.
#   tools/prueba_paquete.sh BUILD_DIR
# Needs root, or sudo in SUDO. Safe to run again after a run that failed: the
# package is reinstalled, and removed however the run ends.
set -euo pipefail

CONSTRUCCION=$(cd "$1" && pwd)
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
SUDO=${SUDO:-}
ID=io.github.colorines.Colorines
TAMANOS="48 64 128 256"
TRABAJO=$(mktemp -d)
# A settings folder of its own: none stored by another run leaks into this one.
export XDG_CONFIG_HOME=$TRABAJO/config
INSTALADO=0

limpia() {
    if [ "$INSTALADO" = 1 ]; then
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q colorines >/dev/null ||
            $SUDO dpkg -r colorines >/dev/null || true
    fi
    rm -rf "$TRABAJO"
}
trap limpia EXIT

falla() {
    echo "FAIL: $*" >&2
    exit 1
}
paso() {
    echo "== $*"
}

# The files a desktop reads, wherever they are installed: validated there.
valida_instalacion() {
    local prefijo=$1
    desktop-file-validate "$prefijo/share/applications/$ID.desktop" ||
        falla "desktop-file-validate on $prefijo/share/applications/$ID.desktop"
    # --strict fails on every issue above the pedantic hints.
    appstreamcli validate --no-net --strict "$prefijo/share/metainfo/$ID.metainfo.xml" ||
        falla "appstreamcli validate on $prefijo/share/metainfo/$ID.metainfo.xml"
    # The whole tree, so that the entry and the icons are checked with it;
    # only where nothing but the game is installed.
    if [ "${3:-}" = arbol ]; then
        appstreamcli validate-tree --no-net --strict "$prefijo" ||
            falla "appstreamcli validate-tree on $prefijo"
    fi
    local lado
    for lado in $TAMANOS; do
        local icono="$prefijo/share/icons/hicolor/${lado}x${lado}/apps/colorines.png"
        [ "$(identify -format '%wx%h' "$icono" 2>/dev/null)" = "${lado}x${lado}" ] ||
            falla "$icono is missing or not ${lado}x${lado}"
    done
    man -l "$prefijo/share/man/man6/colorines.6.gz" 2>&1 >/dev/null | grep . &&
        falla "man reports problems in the manual page"
    man -l "$prefijo/share/man/man6/colorines.6.gz" 2>/dev/null | grep -q 'EXIT STATUS' ||
        falla "the manual page does not read"
    local exec
    exec=$(sed -n 's/^Exec=//p' "$prefijo/share/applications/$ID.desktop")
    [ "$exec" = "$2" ] || falla "the menu entry runs '$exec', not $2"
}

paso "cmake --install with the default prefix"
DESTDIR="$TRABAJO/destino" cmake --install "$CONSTRUCCION" >/dev/null
[ -x "$TRABAJO/destino/usr/local/games/colorines" ] || falla "no /usr/local/games/colorines"
valida_instalacion "$TRABAJO/destino/usr/local" /usr/local/games/colorines arbol

# Without a project home the metadata names no address; with one, the
# metainfo points at its pages, and still validates.
grep -q '<url\|<screenshot' "$TRABAJO/destino/usr/local/share/metainfo/$ID.metainfo.xml" &&
    falla "the metainfo names addresses, though no project home is set"

paso "changelogs made from a CHANGELOG.md"
# Entries across month, leap-day and century turns, where a day of the week
# worked out by hand goes wrong first; each must read back in Debian's format
# with the date GNU date gives, and as releases of a valid metainfo.
FECHAS=(2026-12-22 2027-01-01 2027-02-28 2028-02-29 2028-03-01 2100-03-01 2000-01-01)
{
    printf '# Changes\n\nAn introduction, left out.\n'
    for ((i = 0; i < ${#FECHAS[@]}; i++)); do
        printf '\n## 1.%d.0 (%s)\n\n' $((${#FECHAS[@]} - i)) "${FECHAS[i]}"
        printf -- '- A change with a semicolon; and <markup> & `code`, long enough\n'
        printf -- '  to be wrapped at least once in the Debian form of this changelog entry.\n'
        printf -- '- Change two.\n'
    done
} >"$TRABAJO/CHANGELOG.md"
cat >"$TRABAJO/cambios.cmake" <<FIN
include("$RAIZ/paquete/cambios.cmake")
colorines_lee_cambios("\${FICHERO}" colorines "Ana <ana@example.org>" C)
file(WRITE "$TRABAJO/changelog.prueba" "\${C_DEBIAN}")
file(WRITE "$TRABAJO/releases.prueba" "\${C_RELEASES}")
FIN
cmake -DFICHERO="$TRABAJO/CHANGELOG.md" -P "$TRABAJO/cambios.cmake" ||
    falla "paquete/cambios.cmake on a CHANGELOG.md of ${#FECHAS[@]} entries"
for ((i = 0; i < ${#FECHAS[@]}; i++)); do
    version=1.$((${#FECHAS[@]} - i)).0
    entrada=$(dpkg-parsechangelog -l "$TRABAJO/changelog.prueba" --count 1 --offset "$i")
    grep -qxF "Version: $version" <<<"$entrada" || falla "entry $((i + 1)) is not $version"
    grep -qxF "Date: $(date -u -R -d "${FECHAS[i]}")" <<<"$entrada" || falla "$version is not dated ${FECHAS[i]}"
    grep -qxF "Maintainer: Ana <ana@example.org>" <<<"$entrada" || falla "$version is not signed by its maintainer"
    grep -qF "<release version=\"$version\" date=\"${FECHAS[i]}\">" "$TRABAJO/releases.prueba" ||
        falla "the metainfo has no release $version of ${FECHAS[i]}"
done
awk 'length($0) > 80 && !/^ -- /' "$TRABAJO/changelog.prueba" | grep . && falla "changelog lines longer than 80"
tr -s ' \n' ' ' <"$TRABAJO/changelog.prueba" |
    grep -qF '* A change with a semicolon; and <markup> & `code`, long enough to be wrapped' ||
    falla "the Debian changelog does not keep an item's words"
# The releases in place of the real ones, in a metainfo that must still pass.
mkdir -p "$TRABAJO/releases"
awk -v releases="$TRABAJO/releases.prueba" '
    /<\/releases>/ { dentro = 0 }
    !dentro { print }
    /<releases>/ { dentro = 1; while ((getline l < releases) > 0) print l }
' "$TRABAJO/destino/usr/local/share/metainfo/$ID.metainfo.xml" >"$TRABAJO/releases/$ID.metainfo.xml"
appstreamcli validate --no-net --strict "$TRABAJO/releases/$ID.metainfo.xml" >/dev/null ||
    falla "a metainfo with the releases of that CHANGELOG.md does not validate"
printf '# Changes\n\n## 1.0.0 (2026-12-22)\n\nFirst release.\n' >"$TRABAJO/CHANGELOG.md"
cmake -DFICHERO="$TRABAJO/CHANGELOG.md" -P "$TRABAJO/cambios.cmake" >/dev/null 2>&1 &&
    falla "a CHANGELOG.md entry that is not a list of items was taken"

paso "the metainfo with a project home"
PAGINA=https://forja.example/colorines/colorines
cmake -S "$RAIZ" -B "$TRABAJO/con-pagina" -DCOLORINES_TESTS=OFF -DCOLORINES_BENCH=OFF \
    -DCOLORINES_PAGINA="$PAGINA/" >"$TRABAJO/cmake.log" 2>&1 ||
    { cat "$TRABAJO/cmake.log" >&2; falla "configuring with COLORINES_PAGINA"; }
metainfo=$TRABAJO/con-pagina/instalacion/$ID.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" || falla "appstreamcli validate with a project home"
for direccion in "<url type=\"homepage\">$PAGINA</url>" "<url type=\"bugtracker\">$PAGINA/issues</url>" \
    "$PAGINA/raw/main/docs/imagenes/partida.png" "$PAGINA/raw/main/docs/imagenes/inicio.png"; do
    grep -qF "$direccion" "$metainfo" || falla "the metainfo lacks $direccion"
done
grep -qxF "Source: $PAGINA" "$TRABAJO/con-pagina/instalacion/copyright" ||
    falla "the copyright file does not name the project home"

paso "the package"
paquetes=("$CONSTRUCCION"/colorines_*.deb)
[ "${#paquetes[@]}" = 1 ] && [ -f "${paquetes[0]}" ] ||
    falla "expected one colorines_*.deb in $CONSTRUCCION (make package)"
DEB=${paquetes[0]}
# Every tag counts, down to the pedantic and informational ones; a tag that
# is wrong for this package is overridden in paquete/, with the reason.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$DEB" >"$TRABAJO/lintian" ||
    { cat "$TRABAJO/lintian" >&2; falla "lintian fails on $DEB"; }
[ -s "$TRABAJO/lintian" ] && { cat "$TRABAJO/lintian" >&2; falla "lintian reports tags on $DEB"; }
echo "lintian: no tag"

# One version and one release date, from the project and CHANGELOG.md, in
# every place that shows them.
VERSION=$(dpkg-deb -f "$DEB" Version)
FECHA=$(sed -n 's/^## \([^ ]*\) (\([0-9-]*\))$/\1 \2/p' "$RAIZ/CHANGELOG.md" | head -n1)
[ "${FECHA% *}" = "$VERSION" ] || falla "the package is $VERSION, CHANGELOG.md's newest entry ${FECHA% *}"
FECHA=${FECHA#* }
dpkg-deb -x "$DEB" "$TRABAJO/paquete"
doc=$TRABAJO/paquete/usr/share/doc/colorines
zcat "$doc/changelog.gz" >"$TRABAJO/changelog"
[ "$(dpkg-parsechangelog -l "$TRABAJO/changelog" -S Version)" = "$VERSION" ] ||
    falla "the package's changelog does not begin with $VERSION"
[ "$(date -u -d "$(dpkg-parsechangelog -l "$TRABAJO/changelog" -S Date)" +%F)" = "$FECHA" ] ||
    falla "the package's changelog is not dated $FECHA"
grep -qF "<release version=\"$VERSION\" date=\"$FECHA\">" \
    "$TRABAJO/paquete/usr/share/metainfo/$ID.metainfo.xml" || falla "the metainfo's release is not $VERSION of $FECHA"
zcat "$TRABAJO/paquete/usr/share/man/man6/colorines.6.gz" | head -n1 |
    grep -qxF ".TH COLORINES 6 $FECHA \"Colorines $VERSION\" \"Games\"" ||
    falla "the manual page is not of $VERSION, $FECHA"
head -n1 "$doc/copyright" |
    grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    falla "the copyright file is not in the machine-readable format"
grep -qxF 'License: Expat' "$doc/copyright" || falla "the copyright file does not give the MIT (Expat) licence"
depende=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depende"
# The package names alone, one a line.
nombres=$(tr ',' '\n' <<<"$depende" | awk '{ print $1 }')
for p in libc6 libstdc++6 libsdl2-2.0-0; do
    grep -qxF "$p" <<<"$nombres" || falla "the package does not depend on $p"
done
grep -q libpng <<<"$depende" && falla "the window binary should not need libpng"
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || falla "section is not games"
[ "$(dpkg-deb -f "$DEB" Package)" = colorines ] || falla "package name is not colorines"

paso "installing it"
INSTALADO=1
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall --no-install-recommends \
    "$DEB" >"$TRABAJO/apt.log" 2>&1 || { cat "$TRABAJO/apt.log" >&2; falla "apt-get install $DEB"; }
dpkg -s colorines | grep -q '^Status: install ok installed' || falla "dpkg does not list colorines"
for f in /usr/games/colorines /usr/share/applications/$ID.desktop \
    /usr/share/metainfo/$ID.metainfo.xml /usr/share/man/man6/colorines.6.gz; do
    [ -f "$f" ] || falla "$f is not installed"
    dpkg -S "$f" >/dev/null || falla "$f does not belong to the package"
done
[ -x /usr/games/colorines ] || falla "/usr/games/colorines is not executable"
[ "$(/usr/games/colorines --version)" = "colorines $VERSION ($FECHA)" ] ||
    falla "colorines --version prints '$(/usr/games/colorines --version)'"
valida_instalacion /usr /usr/games/colorines
man -w 6 colorines >/dev/null || falla "man does not find colorines(6)"

paso "the installed game under Xvfb"
CON_GESTOR=1 "$RAIZ/tools/con_xvfb.sh" bash -c '
    set -euo pipefail
    trabajo=$1
    cd "$trabajo"
    for _ in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && break
        sleep 0.1
    done
    /usr/games/colorines >salida 2>&1 &
    juego=$!
    ventana=$(timeout 10 xdotool search --sync --onlyvisible --pid "$juego" --name "^Colorines$" | head -n1) ||
        true
    if [ -z "$ventana" ]; then
        kill "$juego" 2>/dev/null || true
        echo "FAIL: the installed game shows no window titled Colorines" >&2
        exit 1
    fi
    xdotool windowactivate --sync "$ventana" 2>/dev/null || true
    # The first prompt is white text at (100, 200) of the 640 x 480 screen,
    # and nothing else is white.
    blanco_en_la_pregunta() {
        local WINDOW X Y WIDTH HEIGHT SCREEN
        eval "$(xdotool getwindowgeometry --shell "$ventana")"
        local ex=$((WIDTH / 640)) ey=$((HEIGHT / 480))
        local s=$((ex < ey ? ex : ey))
        [ "$s" -ge 1 ] || return 1
        local x=$(((WIDTH - 640 * s) / 2 + 100 * s)) y=$(((HEIGHT - 480 * s) / 2 + 200 * s))
        local blancos
        blancos=$(xwd -id "$ventana" -silent | convert xwd:- -crop "$((264 * s))x$((8 * s))+$x+$y" \
            +repage -fill black +opaque white -fill white -opaque white -format "%[fx:mean*w*h]" info:)
        [ "${blancos%.*}" -gt 0 ]
    }
    for _ in $(seq 100); do
        blanco_en_la_pregunta && break
        sleep 0.1
    done
    if ! blanco_en_la_pregunta; then
        kill "$juego" 2>/dev/null || true
        echo "FAIL: the first prompt does not show in the installed game" >&2
        exit 1
    fi
    # ESC ends the game on its key press, so the window may be gone before
    # xdotool sends the release, and it then reports an error: what counts
    # is how the game ended.
    xdotool key --window "$ventana" Escape 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$juego" 2>/dev/null || break
        sleep 0.1
    done
    estado=0
    if kill -0 "$juego" 2>/dev/null; then
        kill "$juego"
        echo "FAIL: ESC at the first prompt did not end the installed game" >&2
        exit 1
    fi
    wait "$juego" || estado=$?
    [ "$estado" = 0 ] || { echo "FAIL: exit status $estado after ESC" >&2; cat salida >&2; exit 1; }
' _ "$TRABAJO"

paso "removing it"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q colorines >/dev/null
INSTALADO=0
[ ! -e /usr/games/colorines ] || falla "/usr/games/colorines is still there after removal"
[ ! -e /usr/share/applications/$ID.desktop ] || falla "the menu entry is still there after removal"
echo ok
