#!/usr/bin/env bash
# Runs a test suite with a time limit and a temporary directory of its own.
# A suite that passes its limit is stopped, it and everything it started
# (timeout signals its whole process group: browsers, drivers, servers,
# Xvfb), and fails with a line that says so; one that fails on its own keeps
# its status. Whatever the suite leaves in the temporary directory goes
# with it.
#   tools/con_limite.sh SEGUNDOS NOMBRE COMMAND [ARGS...]
set -uo pipefail

segundos=${1:?uso: con_limite.sh SEGUNDOS NOMBRE COMMAND [ARGS...]}
nombre=${2:?uso: con_limite.sh SEGUNDOS NOMBRE COMMAND [ARGS...]}
shift 2
[[ $segundos =~ ^[0-9]+$ ]] || { echo "con_limite.sh: the limit must be whole seconds" >&2; exit 2; }

temporal=$(mktemp -d "${TMPDIR:-/tmp}/colorines-prueba.XXXXXX")
suite=""
limpia() {
    [ -n "$suite" ] && kill -TERM "$suite" 2>/dev/null && wait "$suite" 2>/dev/null
    rm -rf "$temporal"
}
trap limpia EXIT
# An interrupted make stops the suite too: timeout passes the signal on to
# its process group, which a Ctrl+C at the terminal does not reach.
trap 'exit 130' INT TERM

desde=$(date +%s)
# SIGTERM first, so that the suite closes what it opened; SIGKILL 15 s later.
TMPDIR=$temporal timeout --kill-after=15 "$segundos" "$@" &
suite=$!
wait "$suite"
estado=$?
suite=""
if [ "$estado" = 124 ] || [ "$estado" = 137 ]; then
    echo "$nombre: FAILED, stopped at its time limit of $segundos s (after $(($(date +%s) - desde)) s)" >&2
    exit 124
fi
exit "$estado"
