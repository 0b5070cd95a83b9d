#!/usr/bin/env bash
# Measures how long the Go compiler takes for the table file of a large
# workbook (20 columns, a unique column), generated with the real programs.
# A measurement tool, not a test: it takes a while and prints its figures.
#
# usage: bench/go-compile-large-table.sh [BUILD_DIR [ROWS]] [--map-literal] [--w1]
#   BUILD_DIR      the CMake build directory (default: build)
#   ROWS           data rows of the workbook (default: 25000)
#   --map-literal  also time the same records written as one map literal
#                  with a key before each record, for comparison
#   --w1           use the whole-run benchmark's workbook W1(ROWS) (bench/run)
#                  instead of the test fixture
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=build rows=25000 map_literal= w1=
positional=()
for arg in "$@"; do
  case $arg in
    --map-literal) map_literal=1 ;;
    --w1) w1=1 ;;
    *) positional+=("$arg") ;;
  esac
done
[ ${#positional[@]} -ge 1 ] && build=${positional[0]}
[ ${#positional[@]} -ge 2 ] && rows=${positional[1]}
build=$(cd "$build" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
if [ -n "$w1" ]; then
  "$build/bench/defgen_workloads" w1 "$rows" "$work/in"
else
  DEFGEN_LARGE_ROWS=$rows "$build/tests/make_fixtures" large_table "$work/in"
fi
bash "$here/tests/go/run_defgen.sh" --success "$build/defgen" "$work/in" >/dev/null

source "$here/scripts/go-env"
use_gopath "$work/gopath"
export GOCACHE="$work/gocache"
pkg=$work/gopath/src/def
mkdir -p "$pkg"
cp "$work/in/def/"*.go "$pkg/"
cd "$pkg"

measure() {
  local label=$1
  # A fresh cache holding what the package imports, so that the package
  # itself is compiled and nothing else.
  go clean -cache
  go build $(go list -deps . | grep -v '^def$')
  /usr/bin/time -f "%e %M" -o "$work/time" go build -o /dev/null .
  read -r seconds kib <"$work/time"
  printf '%-12s %6s rows  %8s KiB source  %7.1f s  %6d MiB peak\n' \
    "$label" "$rows" "$(($(stat -c %s item.go) / 1024))" "$seconds" "$((kib / 1024))"
}

measure "list+map"
if [ -n "$map_literal" ]; then
  # The records as one map literal, keyed by each record's unique value.
  perl -0pi -e '
    s/var Item_rows = \[\]\*Item\{/var cnfItem = map[int32]*Item{/;
    s/\t&Item\{\r\n\t\t(\d+), /\t$1: &Item{\r\n\t\t$1, /g;
    s/var cnfItem = func\(\) map\[int32\]\*Item \{.*?\}\(\)\r\n//s;
  ' item.go
  measure "map literal"
fi
