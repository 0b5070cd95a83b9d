#!/usr/bin/env bash
# One Go test case: writes the case's workbooks, runs the generator on them,
# and builds, vets and tests the generated package in GOPATH mode together
# with the case's own _test.go files and the shared helpers of support/.
#
# usage: run_case.sh CASE_DIR DEFGEN DEFGEN_RES MAKE_FIXTURES
#
# A case directory holds *_test.go files and optionally:
#   variant   "res" to generate with defgen-res
#   race      present: run go test with -race
#   flatten   present: the table files of mirror directories join the package
#   after.sh  extra steps, sourced with $work, $pkg, $in, $case set
set -eu
case_dir=$1 defgen=$2 defgen_res=$3 make_fixtures=$4
case=$(basename "$case_dir")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
in=$work/in
mkdir -p "$in"
"$make_fixtures" "$case" "$in"

prog=$defgen
[ -f "$case_dir/variant" ] && [ "$(cat "$case_dir/variant")" = res ] && prog=$defgen_res
line=$(bash "$here/run_defgen.sh" "$prog" "$in")
if [ "$line" != $'\x1b[32mSuccessful completed !\x1b[0m' ]; then
  echo "generator failed: $line" >&2
  exit 1
fi

export GO111MODULE=off GOPATH="$work/gopath:/usr/share/gocode" GOFLAGS= GOCACHE="${GOCACHE:-$HOME/.cache/defgen-go-build}"
pkg=$work/gopath/src/def
mkdir -p "$pkg"
depth=(-maxdepth 1)
[ -f "$case_dir/flatten" ] && depth=()
find "$in/def" "${depth[@]}" -type f -name '*.go' -exec cp {} "$pkg/" \;
# The helpers of support/ serve the tests of every case that has tests;
# their files keep a prefix so that a case's own file names stay free.
if compgen -G "$case_dir/*_test.go" >/dev/null; then
  for f in "$here"/support/*_test.go; do cp "$f" "$pkg/support_$(basename "$f")"; done
fi
cp "$case_dir"/*.go "$pkg/" 2>/dev/null || true
cd "$pkg"
go vet .
race=
[ -f "$case_dir/race" ] && race=-race
DEFGEN_INPUT=$in go test -count=1 $race .
if [ -f "$case_dir/after.sh" ]; then
  source "$case_dir/after.sh"
fi
echo "go case $case passed"
