#!/bin/sh
# Runs one fuzz target once over every seed of its corpus and every kept reproducer, each
# input as a test of its own (no fuzzing): ./replay.sh TARGET FUZZ_FOLDER NAME
set -eu
target=$1 folder=$2 name=$3
inputs=$(find "$folder/corpus/$name" "$folder/regressions/$name" -type f 2>/dev/null | sort)
count=$(printf '%s\n' "$inputs" | grep -c . || true)
if [ "$count" -eq 0 ]; then
  echo "no input for $name" >&2
  exit 1
fi
# Word splitting of $inputs is wanted: the file names have no blanks.
# shellcheck disable=SC2086
"$target" -runs=1 $inputs
echo "$name: $count inputs replayed"
