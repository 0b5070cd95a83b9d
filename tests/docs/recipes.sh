#!/usr/bin/env bash
# Runs the build recipes of docs/generated-api.md as a new user would: in a
# project directory holding tables/ (the example workbooks, generated with
# defgen-res) and server/ (the example server), with GOPATH and the module
# settings unset, offline. Each recipe is the shell block after a marker
#   <!-- recipe: NAME -->
# "gopath" and "modules" each build bin/server, which "run" runs; its output
# must be the example server's.
# usage: recipes.sh DEFGEN_RES
set -eu
defgen_res=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=$root/docs/generated-api.md
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

# The shell block after the marker of recipe $1.
recipe() {
  awk -v marker="<!-- recipe: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$page"
}

# A fresh project directory: the workbooks with their generated package, and
# the server's code.
project() {
  local dir=$work/$1
  mkdir -p "$dir/tables"
  cp "$root"/examples/tables/*.xlsx "$dir/tables/"
  bash "$root/tests/go/run_defgen.sh" --success "$defgen_res" "$dir/tables" >/dev/null
  cp -r "$root/examples/server" "$dir/server"
  echo "$dir"
}

# Runs recipe $2 in project directory $1 with a user's environment: no
# GOPATH, no module settings; the build cache as the project's scripts keep
# it, since HOME may be unset here. Nothing may be fetched: the module proxy
# is off and the module cache is the test's own.
run_recipe() {
  local text
  text=$(recipe "$2")
  if [ -z "$text" ]; then
    echo "docs/generated-api.md has no recipe \"$2\"" >&2
    exit 1
  fi
  (cd "$1" && env -u GOPATH -u GO111MODULE -u GOFLAGS -u GONOSUMDB -u GOSUMDB \
    GOCACHE="${GOCACHE:-${HOME:-/tmp}/.cache/defgen-go-build}" GOMODCACHE="$work/modcache" GOPROXY=off \
    bash -eu -c "$text")
}

expect() {
  if ! grep -qF -- "$2" <<<"$3"; then
    echo "recipe \"$1\": the server's output lacks \"$2\":" >&2
    echo "$3" >&2
    exit 1
  fi
}

for build in gopath modules; do
  dir=$(project "$build")
  run_recipe "$dir" "$build"
  [ -x "$dir/bin/server" ] || { echo "recipe \"$build\" built no bin/server" >&2; exit 1; }
  out=$(run_recipe "$dir" run)
  # Package initialisation prints nothing: the server's own first line
  # comes first.
  first=$(head -n 1 <<<"$out")
  if [ "$first" != "item 1001: Iron Sword, level 1, price 9.5, hp 120, crit 0.05 (plain iron)" ]; then
    echo "recipe \"$build\": the first line is \"$first\", not the server's own" >&2
    exit 1
  fi
  expect "$build" "item 1001: Iron Sword, level 1, price 9.5, hp 120, crit 0.05 (plain iron)" "$out"
  expect "$build" "reloaded 2 tables" "$out"
  expect "$build" "shop 3: Dragon Blade for 50 gem, on sale true" "$out"
  echo "recipe \"$build\" builds and runs the example server"
done

# The build script and the CI step, with defgen-res on the PATH as a user
# has it: both succeed on the example tables; with a file that is no
# workbook among them both fail, the check writing nothing and the script
# building nothing.
dir=$work/modules
export PATH="$(cd "$(dirname "$defgen_res")" && pwd):$PATH"
rm -f "$dir/bin/server"
run_recipe "$dir" script
[ -x "$dir/bin/server" ] || { echo "recipe \"script\" built no bin/server" >&2; exit 1; }
run_recipe "$dir" check >/dev/null
rm -f "$dir/tables/def"/*.go "$dir/bin/server"
echo junk >"$dir/tables/zz.xlsx"
if out=$(run_recipe "$dir" check 2>&1) || compgen -G "$dir/tables/def/*.go" >/dev/null; then
  echo "recipe \"check\" passed or wrote table files with a broken workbook: $out" >&2
  exit 1
fi
if out=$(run_recipe "$dir" script 2>&1) || [ -e "$dir/bin/server" ]; then
  echo "recipe \"script\" passed or built a server with a broken workbook: $out" >&2
  exit 1
fi
echo "recipes \"script\" and \"check\" pass on the example tables and fail on a broken workbook"

# Nothing was fetched: the module cache stayed empty.
if [ -n "$(ls -A "$work/modcache" 2>/dev/null)" ]; then
  echo "a recipe fetched modules:" >&2
  ls -R "$work/modcache" | head >&2
  exit 1
fi
