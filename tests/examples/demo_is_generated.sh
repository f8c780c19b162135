#!/usr/bin/env bash
# The demo event is the generator's output written back by qzcli: regenerate and compare, so
# examples/demo.ska never drifts from examples/generate_demo.py or from the file writer.
set -euo pipefail
src=$1 qzcli=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$src/examples/generate_demo.py" "$tmp/raw.ska" >/dev/null
"$qzcli" resave "$tmp/raw.ska" "$tmp/demo.ska"
"$qzcli" check "$tmp/demo.ska" >/dev/null
diff -u "$src/examples/demo.ska" "$tmp/demo.ska"
