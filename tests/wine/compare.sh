#!/usr/bin/env bash
# The Windows programs under wine against the Linux programs: on every
# workbook set of make_fixtures, on the examples in a folder with a Chinese
# name and blanks, and on the error cases (a bad value, a bad column type, a
# missing directory, a file that is no workbook, the reader's fuzz inputs),
# both write byte-identical def trees and final lines. Exits 77 (skipped)
# with a line that says why when wine is missing or cannot run here.
#
# usage: compare.sh DEFGEN DEFGEN_RES MAKE_FIXTURES WINDOWS_BUILD_DIR
#   WINDOWS_BUILD_DIR is where scripts/cross-build works (build/windows):
#   the programs are in programs/, the wine prefix is kept in wine-prefix/.
set -u
defgen=$1 defgen_res=$2 make_fixtures=$3
windows=$(mkdir -p "$4" && cd "$4" && pwd)
examples=$(cd "$(dirname "$0")/../../examples/tables" && pwd)
corpus=$(cd "$(dirname "$0")/../../fuzz/corpus" && pwd)
source "$(dirname "$0")/../support/final_line.sh"

skip() {
  echo "wine comparison skipped: $*"
  exit 77
}

wine=
for candidate in "${WINE:-}" "$(command -v wine64)" /usr/lib/wine/wine64 "$(command -v wine)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then
    wine=$candidate
    break
  fi
done
[ -n "$wine" ] || skip "wine is not installed (scripts/setup installs wine64)"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
for exe in defgen.exe defgen-res.exe; do
  [ -f "$windows/programs/$exe" ] || skip "$windows/programs/$exe is missing (scripts/cross-build makes it)"
done

# A console program needs no display; a prefix of its own keeps the user's
# wine set-up (and root's, which wine refuses to share) out of it.
export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8  # wine passes arguments and file names on in the locale's encoding
export HOME=${HOME:-$windows}
unset DISPLAY WAYLAND_DISPLAY

# One comparison per prefix at a time: the clean-up ends the prefix's wine
# server and every program still running in it.
exec 8>"$windows/wine-prefix.lock"
flock 8

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wineserver" ] && "$wineserver" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/.ready" ]; then
  rm -rf "$WINEPREFIX"
  timeout 600 "$wine" wineboot -i >"$work/wineboot.log" 2>&1
fi
probe=$(timeout 300 "$wine" cmd.exe /c echo wine-runs 2>"$work/probe.err" | tr -d '\r')
[ "$probe" = wine-runs ] || skip "wine cannot run programs here: $(head -c 300 "$work/probe.err" | tr '\n' ' ')"
touch "$WINEPREFIX/.ready"
# One wine server for all the runs, kept up to a minute after the last
# program ends (the clean-up ends it at once). By default it exits three
# seconds after each program and the next program starts another: on a
# loaded machine, where gaps between runs are longer, every run would hang
# on a server start of its own.
[ -n "$wineserver" ] && "$wineserver" -p60

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a program with its output in $1, waits for the final line, then ends
# the waiting program (a Unix signal ends a program under wine at once).
# $1.wait says why there is no final line, when there is none.
run_to_final_line() {
  local out=$1
  shift
  # Emptied first: the background job opens the file only once it runs,
  # and the wait below must not read the previous run's line.
  : >"$out"
  "$@" >"$out" 2>"$out.err" &
  pid=$!
  end_at_final_line "$out" "$pid" 2>"$out.wait"
  pid=
}

# What a run printed on standard error and what the wait saw, for a failure.
why() {
  echo "$(cat "$1.wait" 2>/dev/null) $(head -c 300 "$1.err" 2>/dev/null)"
}

# compare NAME LINUX_PROGRAM EXE ARGUMENT: runs both programs from
# $work/linux and $work/windows, which hold the same input, and compares
# the final lines and the whole trees.
compare() {
  local name=$1 linux_prog=$2 exe=$3 arg=$4
  (cd "$work/linux" && run_to_final_line "$work/linux.out" "$linux_prog" "$arg")
  (cd "$work/windows" && run_to_final_line "$work/windows.out" "$wine" "$windows/programs/$exe" "$arg")
  if ! grep -q $'\x1b\\[0m' "$work/linux.out"; then
    fail "$name: no final line from $(basename "$linux_prog"): $(why "$work/linux.out")"
  elif ! cmp -s "$work/linux.out" "$work/windows.out"; then
    fail "$name: final lines differ"
    echo "  linux:   $(cat -v "$work/linux.out")"
    echo "  windows: $(cat -v "$work/windows.out") $(why "$work/windows.out")"
  elif ! diff -r "$work/linux" "$work/windows" >"$work/tree.diff"; then
    fail "$name: def trees differ; both printed $(cat -v "$work/linux.out")"
    head -20 "$work/tree.diff"
    head -c 300 "$work/windows.out.err"
  else
    echo "same: $name: $(sed -e 's/\x1b\[[0-9]*m//g' "$work/linux.out")"
  fi
}

# fresh SETUP...: runs SETUP in an empty $work/linux and copies the result
# to $work/windows, byte for byte (workbook writers stamp the time).
fresh() {
  rm -rf "${work:?}/linux" "$work/windows"
  mkdir -p "$work/linux"
  (cd "$work/linux" && "$@") || { echo "setting up $*: failed"; exit 1; }
  cp -a "$work/linux" "$work/windows"
}

programs=("defgen|$defgen|defgen.exe" "defgen-res|$defgen_res|defgen-res.exe")
for entry in "${programs[@]}"; do
  IFS='|' read -r prog linux_prog exe <<<"$entry"

  for set in $("$make_fixtures" --list); do
    fresh sh -c 'mkdir "$1" && "$0" "$1" "$1"' "$make_fixtures" "$set"
    compare "$prog $set" "$linux_prog" "$exe" "$set"
  done

  # A dropped folder: Chinese name, blanks kept (no folder without them).
  fresh cp -r "$examples" "配置 表"
  compare "$prog examples in '配置 表'" "$linux_prog" "$exe" "配置 表"
  # Both spellings exist: blanks are removed as always.
  fresh sh -c 'mkdir "两 个" && cp -r "$0" 两个' "$examples"
  compare "$prog '两 个' beside '两个'" "$linux_prog" "$exe" "两 个"
  # A file that is no workbook, in a mirrored subdirectory.
  fresh sh -c 'cp -r "$0" "配置 表" && mkdir "配置 表/子 目录" && echo junk >"配置 表/子 目录/坏.xlsx"' "$examples"
  compare "$prog a bad workbook" "$linux_prog" "$exe" "配置 表"
  fresh true
  compare "$prog a missing directory" "$linux_prog" "$exe" "缺少 目录"
done

# Each input of the reader's fuzz corpus taken for a workbook: damaged,
# mistaken and odd files give the same message on both systems.
for input in "$corpus"/*; do
  fresh sh -c 'mkdir 输入 && cp "$0" "输入/$(basename "$0").xlsx"' "$input"
  compare "defgen fuzz input $(basename "$input")" "$defgen" defgen.exe 输入
done

# The path as Explorer passes it: a drive letter and backslashes (wine maps
# Z: to /).
fresh cp -r "$examples" "配置 表"
(cd "$work/linux" && run_to_final_line "$work/linux.out" "$defgen" "配置 表")
windows_path="Z:$(printf '%s' "$work/windows/配置 表" | tr / '\\')"
run_to_final_line "$work/windows.out" "$wine" "$windows/programs/defgen.exe" "$windows_path"
if cmp -s "$work/linux.out" "$work/windows.out" && diff -r "$work/linux" "$work/windows" >/dev/null; then
  echo "same: defgen with the Windows path $windows_path"
else
  fail "defgen with the Windows path $windows_path: $(cat -v "$work/windows.out") $(why "$work/windows.out")"
fi

# In a console (wine's console on a pseudo terminal) the line shows as UTF-8
# text in colour; the code page and the colour mode are the program's doing.
if command -v script >/dev/null; then
  fresh sh -c 'cp -r "$0" "配置 表" && mkdir "配置 表/子 目录" && echo junk >"配置 表/子 目录/坏.xlsx"' "$examples"
  (cd "$work/linux" && run_to_final_line "$work/linux.out" "$defgen" "配置 表")
  expected=$(sed -e 's/\x1b\[[0-9]*m//g' -e 's/ //g' "$work/linux.out")
  cd "$work/windows"
  script -qfec "echo \$\$ >'$work/console.pid'; exec '$wine' '$windows/programs/defgen.exe' '配置 表'" \
    "$work/console.log" >/dev/null 2>&1 &
  console=$!
  shown=
  # As long as the program runs, up to the wait's limit (a loaded machine
  # can stall it for long).
  started=$SECONDS
  while [ $((SECONDS - started)) -lt 600 ]; do
    # wine draws blanks as cursor moves: compare the text without blanks.
    shown=$(sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/[ \r]//g' "$work/console.log" 2>/dev/null | grep -F "$expected")
    [ -n "$shown" ] && break
    kill -0 "$console" 2>/dev/null || break
    sleep 0.05
  done
  kill -TERM "$(cat "$work/console.pid" 2>/dev/null)" 2>/dev/null
  wait "$console" 2>/dev/null
  cd "$work"
  if [ -z "$shown" ] || ! grep -q $'\x1b\\[31m' "$work/console.log"; then
    fail "the console does not show the red line as UTF-8 text: $(cat -v "$work/console.log" | tail -c 600)"
  else
    echo "same: the console shows the red line in colour, Chinese text as it is"
  fi
else
  echo "console check skipped: script (util-linux) is not installed"
fi

# Runs a program that exits by itself (an option), with its output in $1
# and its exit status in $1.status.
run_to_exit() {
  local out=$1
  shift
  timeout 300 "$@" >"$out" 2>"$out.err"
  echo $? >"$out.status"
}

# compare_exit NAME LINUX_PROGRAM EXE ARGUMENT...: as compare, for a run
# that exits by itself; the exit statuses must be the same too.
compare_exit() {
  local name=$1 linux_prog=$2 exe=$3
  shift 3
  (cd "$work/linux" && run_to_exit "$work/linux.out" "$linux_prog" "$@")
  (cd "$work/windows" && run_to_exit "$work/windows.out" "$wine" "$windows/programs/$exe" "$@")
  if ! cmp -s "$work/linux.out" "$work/windows.out"; then
    fail "$name: outputs differ"
    echo "  linux:   $(cat -v "$work/linux.out" | head -c 600)"
    echo "  windows: $(cat -v "$work/windows.out" | head -c 600) $(head -c 300 "$work/windows.out.err")"
  elif ! cmp -s "$work/linux.out.status" "$work/windows.out.status"; then
    fail "$name: exit status $(cat "$work/linux.out.status") on Linux, $(cat "$work/windows.out.status") under wine"
  elif ! diff -r "$work/linux" "$work/windows" >"$work/tree.diff"; then
    fail "$name: def trees differ"
    head -20 "$work/tree.diff"
  else
    echo "same: $name: status $(cat "$work/linux.out.status"), $(sed -e 's/\x1b\[[0-9]*m//g' "$work/linux.out" | tail -n 1)"
  fi
}

# The options: the same lines and exit statuses on both systems.
for entry in "${programs[@]}"; do
  IFS='|' read -r prog linux_prog exe <<<"$entry"
  fresh true
  compare_exit "$prog --help" "$linux_prog" "$exe" --help
  compare_exit "$prog --version" "$linux_prog" "$exe" --version
  compare_exit "$prog an unknown option" "$linux_prog" "$exe" --no-wait --bogus 缺少
  fresh cp -r "$examples" "配置 表"
  compare_exit "$prog --no-wait" "$linux_prog" "$exe" --no-wait "配置 表"
  fresh sh -c 'cp -r "$0" "配置 表" && mkdir "配置 表/子 目录" && echo junk >"配置 表/子 目录/坏.xlsx"' "$examples"
  compare_exit "$prog --no-wait on a bad workbook" "$linux_prog" "$exe" --no-wait "配置 表"
  fresh true
  compare_exit "$prog --no-wait on a missing directory" "$linux_prog" "$exe" --no-wait "缺少 目录"
  # --check lists every error of the error sets, writes nothing anywhere.
  fresh sh -c 'cp -r "$0" "配置 表" && mkdir "配置 表/子 目录" && echo junk >"配置 表/子 目录/坏.xlsx" &&
    for set in error_header error_value; do mkdir "$set" && "$1" "$set" "$set" && cp -r "$set"/* "配置 表/"; done' \
    "$examples" "$make_fixtures"
  compare_exit "$prog --check on errors" "$linux_prog" "$exe" --check "配置 表"
  fresh cp -r "$examples" "配置 表"
  compare_exit "$prog --check on the examples" "$linux_prog" "$exe" --check "配置 表"
  fresh true
  compare_exit "$prog --check on a missing directory" "$linux_prog" "$exe" --check "缺少 目录"
done

if [ "$failures" -gt 0 ]; then
  echo "wine comparison: $failures failed"
  exit 1
fi
echo "wine comparison: every run byte-identical"
