#!/usr/bin/env bash
# The checks of the common file's fixed Go (emit/common/go) as Go source:
# gofmt, go vet, staticcheck (with the package's staticcheck.conf) and its
# Go unit tests. Run as: check.sh <the package directory>
set -eu
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/go-env"
gopath=$(mktemp -d)
trap 'rm -rf "$gopath"' EXIT
use_gopath "$gopath"
# staticcheck keeps its cache beside Go's; HOME may be unset.
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}"
cd "$dir"

unformatted=$(gofmt -l .)
if [ -n "$unformatted" ]; then
  echo "gofmt would change: $unformatted" >&2
  exit 1
fi
go vet .
# Debian's go-staticcheck installs the program as go-staticcheck.
staticcheck=$(command -v staticcheck || command -v go-staticcheck || true)
if [ -z "$staticcheck" ]; then
  echo "staticcheck not found; scripts/setup installs go-staticcheck" >&2
  exit 1
fi
"$staticcheck" .
go test -count=1 .
