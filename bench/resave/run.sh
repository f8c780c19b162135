#!/bin/sh
# Times `qzcli resave` against the plain interpreter script on the generated large event.
# Usage: bench/resave/run.sh [QZCLI] [RUNS]
# Reports the mean wall time and the mean processor time (user + system) of each; on a shared
# machine the processor time is the steadier figure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
qzcli=${1:-$here/../../build/host/qzcli}
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_event.py" "$work/event.ska"
echo "event: $(wc -c <"$work/event.ska") bytes, $(grep -c 'notes:' "$work/event.ska") marks keys"

if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 2 --runs "$runs" \
        "tclsh $here/plain.tcl $work/event.ska $work/plain.ska" \
        "$qzcli resave $work/event.ska $work/out.ska"
    exit 0
fi

# mean_of NAME COMMAND...: runs the command $runs times, prints mean wall and cpu seconds.
measure() {
    name=$1
    shift
    "$@" >/dev/null 2>&1  # warm-up
    : >"$work/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s.%N)
        /usr/bin/time -f "%U %S" -o "$work/cpu" "$@" >/dev/null
        end=$(date +%s.%N)
        echo "$start $end $(cat "$work/cpu")" >>"$work/times"
        i=$((i + 1))
    done
    awk -v name="$name" '{ wall += $2 - $1; cpu += $3 + $4; n++ }
        END { printf "%-8s wall %.3f s  cpu %.3f s  (mean of %d)\n", name, wall / n, cpu / n, n }' \
        "$work/times"
}

measure plain tclsh "$here/plain.tcl" "$work/event.ska" "$work/plain.ska"
measure resave "$qzcli" resave "$work/event.ska" "$work/out.ska"
