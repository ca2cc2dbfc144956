#!/bin/bash
# The licence file of the browser edition: ours, then the notices of what
# emscripten compiles into the script and the module (its runtime, musl's C
# library, LLVM's C++ libraries), taken from Debian's emscripten package.
#   tools/licencia_web.sh LICENCIA_PROPIA > LICENCIA.txt
set -euo pipefail

propia=${1:?uso: licencia_web.sh LICENCIA_PROPIA}
copyright=/usr/share/doc/emscripten/copyright
sistema=/usr/share/emscripten/system/lib

falta() {
    echo "licencia_web.sh: $1 is missing; $2" >&2
    exit 1
}
[ -r "$propia" ] || falta "$propia" "the site cannot be published without the game's licence"
[ -r "$copyright" ] || falta "$copyright" "install Debian's emscripten package"
[ -r "$sistema/libc/musl/COPYRIGHT" ] || falta "$sistema/libc/musl/COPYRIGHT" "install Debian's emscripten package"

# A stand-alone licence paragraph of a Debian copyright file, without the
# one-space indent and with its "." lines as blank lines.
parrafo_de_licencia() {
    # The name also heads the Files stanzas, with no text under it there.
    awk -v nombre="$1" '
        function cierra() { if (texto != "") hallado = texto; dentro = 0; texto = "" }
        $0 == "License: " nombre { cierra(); dentro = 1; next }
        dentro && (/^[^ ]/ || /^$/) { cierra(); next }
        dentro { sub(/^ /, ""); if ($0 == ".") $0 = ""; texto = texto $0 "\n" }
        END { cierra(); printf "%s", hallado }
    ' "$copyright"
}

raya() { printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' ${#1} '' | tr ' ' '=')"; }

raya "Colorines"
cat "$propia"

raya "Emscripten's runtime (colorines.js, and its support code in colorines.wasm)"
cat <<'TEXTO'
Copyright 2010-2022 The Emscripten Authors. Emscripten is available under two
separate licenses, the MIT license and the University of Illinois/NCSA Open
Source License; both follow.
TEXTO
for licencia in Expat NCSA~Mozilla; do
    texto=$(parrafo_de_licencia "$licencia")
    [ -n "$texto" ] || falta "the $licencia licence text in $copyright" "the package's copyright file has changed"
    printf '\n%s\n' "$texto"
done

raya "musl, the C library (compiled into colorines.wasm)"
cat "$sistema/libc/musl/COPYRIGHT"

raya "libc++, libc++abi and compiler-rt of LLVM 13 (compiled into colorines.wasm)"
cat <<'TEXTO'
Part of the LLVM Project, under the Apache License v2.0 with LLVM Exceptions.
The authors are listed in the CREDITS.TXT files of each library, which follow
the licence text.

---- LLVM Exceptions to the Apache 2.0 License ----

As an exception, if, as a result of your compiling your source code, portions
of this Software are embedded into an Object form of such source code, you
may redistribute such embedded portions in such Object form without complying
with the conditions of Sections 4(a), 4(b) and 4(d) of the License.

In addition, if you combine or link compiled forms of this Software with
software that is licensed under the GPLv2 ("Combined Software") and if a
court of competent jurisdiction determines that the patent provision (Section
3), the indemnity provision (Section 9) or other Section of the License
conflicts with the conditions of the GPLv2, you may retroactively and
prospectively choose to deem waived or otherwise exclude such Section(s) of
the License, but only in their entirety and only with respect to the Combined
Software.

TEXTO
if [ -r /usr/share/common-licenses/Apache-2.0 ]; then
    cat /usr/share/common-licenses/Apache-2.0
fi
for biblioteca in libcxx libcxxabi compiler-rt; do
    [ -r "$sistema/$biblioteca/CREDITS.TXT" ] && { echo; cat "$sistema/$biblioteca/CREDITS.TXT"; }
done
exit 0
