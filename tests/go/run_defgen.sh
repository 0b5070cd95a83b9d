#!/usr/bin/env bash
# Runs a generator program on a directory, waits for its final line, ends it
# with SIGTERM and checks that it exits with status 0. Prints the final line.
# usage: run_defgen.sh PROGRAM DIR
set -u
prog=$1 dir=$2
out=$(mktemp)
"$prog" "$dir" >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 1200); do
  grep -q $'\x1b\\[0m' "$out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
cat "$out"
rm -f "$out"
if [ "$status" -ne 0 ]; then
  echo "run_defgen: $prog exited with status $status" >&2
  exit 1
fi
