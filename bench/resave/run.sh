#!/bin/sh
# Times `qzcli resave` against the plain interpreter script on generated events of growing size
# (see run.py). Usage: bench/resave/run.sh [QZCLI] [RUNS]
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/run.py" "$@"
