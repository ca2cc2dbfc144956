#!/usr/bin/env bash
# The release binary carries the usual hardening: a position-independent
# executable, stack protector on every function with arrays, and the
# fortified libc calls.
#   comprueba_endurecido.sh BINARIO
set -euo pipefail

bin=$1
fallos=0
falla() {
    echo "FAIL: $bin: $*" >&2
    fallos=$((fallos + 1))
}

cabecera=$(readelf -h "$bin")
dinamica=$(readelf -d "$bin")
simbolos=$(readelf --dyn-syms -W "$bin")
productores=$(readelf --debug-dump=info "$bin" 2>/dev/null | grep 'DW_AT_producer' || true)

grep -q 'Type: *DYN' <<<"$cabecera" || falla "not a position-independent executable"
grep -q 'FLAGS_1.*PIE' <<<"$dinamica" || falla "no PIE flag in the dynamic section"
grep -q '__stack_chk_fail' <<<"$simbolos" || falla "no stack protector calls"
grep -qE '__[a-z_]+_chk\b' <<<"$simbolos" || falla "no fortified libc calls"
grep -q '__asan' <<<"$simbolos" && falla "built with the sanitizers"

# The compiler records its options in every unit it built: each must have
# had the strong stack protector and optimisation (fortification needs it).
if [ -z "$productores" ]; then
    falla "no debug information to read the compiler options from"
else
    sin_protector=$(grep -c -v -- '-fstack-protector-strong' <<<"$productores" || true)
    sin_optimizar=$(grep -c -v -- ' -O[1-3s]' <<<"$productores" || true)
    [ "$sin_protector" = 0 ] || falla "$sin_protector units without -fstack-protector-strong"
    [ "$sin_optimizar" = 0 ] || falla "$sin_optimizar units built without optimisation"
fi

[ "$fallos" = 0 ] || exit 1
echo "$bin: PIE, -fstack-protector-strong, fortified calls:" \
    "$(grep -oE '__[a-z_]+_chk\b' <<<"$simbolos" | sort -u | tr '\n' ' ')"
