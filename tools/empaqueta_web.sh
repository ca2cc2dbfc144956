#!/bin/bash
# Puts the browser edition's site together: one folder of static files that
# any static web host serves as it is.
#   tools/empaqueta_web.sh FUENTES CONSTRUCCION SITIO VERSION ICONO LICENCIA
# FUENTES is the repository, CONSTRUCCION the folder of colorines.js and
# colorines.wasm, ICONO the native build's colorines-icono, LICENCIA ours.
#
# Every file the page asks for carries one build identifier, a digest of the
# site's contents, in its address: a cache then holds whole builds, and a page
# can never run one build's script with another's module.
set -euo pipefail

fuentes=$1 construccion=$2 sitio=$3 version=$4 icono=$5 licencia=$6
web="$fuentes/web"

[ -x "$icono" ] || { echo "empaqueta_web.sh: the icon painter '$icono' is missing (build colorines-icono natively first)" >&2; exit 1; }
[[ $version =~ ^[0-9][0-9.]*$ ]] || { echo "empaqueta_web.sh: odd version '$version'" >&2; exit 1; }

nuevo="$sitio.nuevo"
rm -rf "$nuevo"
mkdir -p "$nuevo/iconos"
trap 'rm -rf "$nuevo" "$nuevo.iconos"' EXIT

# The page's own files, and emscripten's script, go out minified by
# esbuild: the readable ones are in web/, and every byte is downloaded by
# every player. esbuild renames only local names and never a property, so
# the names the page and the module share (Module.pagina, Colorines) stay.
# The oldest browsers the page runs in (those with WebAssembly's bulk
# memory) rather than a language year: esbuild then rewrites only what one
# of them lacks.
NAVEGADORES=chrome75,firefox79,safari15
compacta_js() { esbuild --log-level=warning --minify --target=$NAVEGADORES "$@"; }
compacta_css() { esbuild --log-level=warning --minify --loader=css < "$1"; }

cp "$construccion/colorines.wasm" "$nuevo/"
# The page's script is the ES modules of web/, from web/arranque.js on,
# bundled by esbuild into one function that runs at once: their names are
# then local names of that function, which the minifier shortens.
esbuild --log-level=warning --bundle --format=iife --target=$NAVEGADORES "$web/arranque.js" > "$nuevo/pagina.js"
# It goes after emscripten's, in one file: one request fewer, and the two
# compress better together (some 250 bytes) than apart.
# Emscripten ends its script by handing Colorines to a module loader, CommonJS
# or AMD; a page has neither, and with them defined as absent esbuild leaves
# that tail out (a name only, never a local variable of the same name).
# Its first line asks Chromium to compile every function of it while the
# file streams in, on another thread: nearly all of them run before the
# first picture, and compiled one by one at their first call, on the page's
# main thread, they held it back some 3 ms. Other engines read a comment.
{
    echo '//# allFunctionsCalledOnLoad'
    cat "$construccion/colorines.js" "$nuevo/pagina.js" |
        compacta_js --define:exports=undefined --define:define=undefined
} > "$nuevo/colorines.js"
rm "$nuevo/pagina.js"
# The style goes into the page itself: a stylesheet of its own holds the
# first frame until it arrives, and that frame, with the page's first
# layout, then falls on the way to the first picture instead of in the wait
# for the script. The policy names it by its digest.
estilo=$(compacta_css "$web/estilo.css")
huella=$(printf '%s' "$estilo" | openssl dgst -sha256 -binary | base64)
"$icono" "$nuevo.iconos" 48 64 128 192 256 512
for lado in 48 64 128 192 256 512; do
    cp "$nuevo.iconos/${lado}x${lado}/colorines.png" "$nuevo/iconos/colorines-$lado.png"
done
# The icon a launcher cuts to its own shape, the cells in its safe circle.
"$icono" --enmascarable "$nuevo.iconos" 512
cp "$nuevo.iconos/512x512/colorines.png" "$nuevo/iconos/colorines-enmascarable-512.png"
"$fuentes/tools/licencia_web.sh" "$licencia" > "$nuevo/LICENCIA.txt"

# The digest covers the version and the templates too, so a change to the
# page alone is a new build as well.
id=$(cd "$nuevo" && { echo "$version"; cat colorines.js colorines.wasm iconos/*.png LICENCIA.txt \
        "$web/index.html" "$web/estilo.css" "$web/manifest.webmanifest" "$web/sw.js"; } | sha256sum | cut -c1-16)

# What the service worker keeps for playing offline: the whole site.
ficheros=$(cd "$nuevo" && {
    echo "./"
    for f in colorines.js colorines.wasm manifest.webmanifest; do echo "$f?v=$id"; done
    printf "iconos/colorines-%s.png\n" 48 192 512 enmascarable-512
    echo LICENCIA.txt
} | sed 's/.*/  "&",/')

sustituye() {
    sed -e "s/@VERSION@/$version/g" -e "s/@CONSTRUCCION@/$id/g" "$1"
}
# Bash 5.2 would put the matched text for every & of the replacement.
shopt -u patsub_replacement 2>/dev/null || true
pagina=$(sustituye "$web/index.html" | sed 's/^[[:space:]]*//')
pagina=${pagina/@ESTILO_HUELLA@/sha256-$huella}
printf '%s\n' "${pagina/@ESTILO@/$estilo}" > "$nuevo/index.html"
sustituye "$web/manifest.webmanifest" > "$nuevo/manifest.webmanifest"
{
    sustituye "$web/sw.js" | sed '/@FICHEROS@/,$d'
    printf '%s\n' "$ficheros"
    sustituye "$web/sw.js" | sed '1,/@FICHEROS@/d'
} > "$nuevo/sw.js.completo"
compacta_js < "$nuevo/sw.js.completo" > "$nuevo/sw.js"
rm "$nuevo/sw.js.completo"
echo "$id" > "$nuevo/construccion.txt"

rm -rf "$sitio"
mv "$nuevo" "$sitio"
