#!/usr/bin/env bash
# One measured round of `go build` of a generated package: the package is
# changed by a comment of its own first, so that the build cache holds what
# it imports (built once before the rounds) but never the package itself.
# usage: bench/go-build-round.sh GOPATH_DIR
set -eu
source "$(dirname "$0")/../scripts/go-env"
use_gopath "$1"
cd "$1/src/def"
printf 'package def\n\n// round %s\n' "$(date +%s%N)" >zz_bench_round.go
exec go build -o /dev/null .
