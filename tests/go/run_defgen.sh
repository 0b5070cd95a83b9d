#!/usr/bin/env bash
# Runs a generator program on a directory, waits for its final line, ends it
# with SIGTERM and checks that it exits with status 0. Prints the final line.
# With --success it also fails, naming the program and its final line, unless
# that line is the green success line.
# usage: run_defgen.sh [--success] PROGRAM DIR
set -u
need_success=
if [ "$1" = --success ]; then
  need_success=1
  shift
fi
prog=$1 dir=$2
out=$(mktemp)
source "$(dirname "$0")/../support/final_line.sh"
"$prog" "$dir" >"$out" 2>&1 &
end_at_final_line "$out" $!
status=$?
line=$(cat "$out")
rm -f "$out"
printf '%s\n' "$line"
if [ "$status" -ne 0 ]; then
  echo "run_defgen: $prog exited with status $status" >&2
  exit 1
fi
if [ -n "$need_success" ] && [ "$line" != $'\x1b[32mSuccessful completed !\x1b[0m' ]; then
  echo "run_defgen: $(basename "$prog") failed: $line" >&2
  exit 1
fi
