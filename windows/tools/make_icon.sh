#!/usr/bin/env bash
# Makes windows/qz.ico (the program's icon, also the installer's and the .ska files') from the
# "Q" of the program's logo. Needs ImageMagick; the result is kept in the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert ../data/images/imgLogo.gif -crop 156x156+9+0 +repage "$tmp/q.png"
sizes=()
for s in 16 24 32 48 64 256; do
  convert "$tmp/q.png" -resize ${s}x${s} -define png:format=png32 "$tmp/q$s.png"
  sizes+=("$tmp/q$s.png")
done
convert "${sizes[@]}" qz.ico
