#!/usr/bin/env bash
# Measures how much memory the Go workbook reader takes to open workbooks of
# different shapes, against the measures the generated reload check counts:
# bytes inflated, units (elements decoded, cells, rows and columns made) and
# bytes of the file for a zip directory of many entries. Each workbook is
# opened in a fresh process; the figure is the growth of its peak resident
# size. A measurement tool, not a test: it takes a minute or two and some
# GiB of memory.
#
# usage: bench/go-reload-memory.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
bash "$here/tests/go/run_defgen.sh" --success "$build/defgen" "$work/in" >/dev/null

source "$here/scripts/go-env"
use_gopath "$work/gopath"
pkg=$work/gopath/src/def
mkdir -p "$pkg"
cp "$work/in/def/common.go" "$here/bench/go-reload-memory/"*_test.go "$pkg/"
cd "$pkg"
go test -c -o "$work/probe.test" .
PROBE_DIR=$work "$work/probe.test" -test.run TestReaderMemory
