# Shared by the shell tests: runs "$@" until it succeeds, for up to about
# $1 seconds.
#   source reintenta.sh
reintenta() {
    local segundos=$1
    shift
    local i
    for i in $(seq $((segundos * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
