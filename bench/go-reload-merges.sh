#!/usr/bin/env bash
# Times the loaders' Go workbook reader on sheets with many merged ranges:
# it compares every cell with every merged range of its sheet, and the
# reload bound maxReloadMergeWork (128 Mi comparisons) is set from the time
# per comparison this prints (about 20 ns on the development machine).
# A measurement tool, not a test: it takes half a minute.
#
# usage: bench/go-reload-merges.sh
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/scripts/go-env"
use_gopath "$work/gopath"
mkdir -p "$work/gopath/src/merges"
cp "$here/bench/go-reload-merges/main.go" "$work/gopath/src/merges/"
(cd "$work/gopath/src/merges" && go build -o "$work/merges" .)
for shape in "1000 10 0" "1000 10 1000" "2000 10 5000" "128 128 8192" "5000 10 10000"; do
  "$work/merges" $shape
done
