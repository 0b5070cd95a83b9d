#!/usr/bin/env bash
# One seed of the property test: writes the seed's workbook set (and its
# mutated copy), runs defgen and defgen-res on each, and judges every run.
#   green: the package builds and vets, and a Go test reloads every table
#          from its unchanged workbook with records equal to the compiled-in
#          ones; where the seed mutated a data cell, the same test loads the
#          mutated workbook through the table's loader, which must refuse it
#          and keep its records.
#   red:   the line names a workbook of the set.
# A base set must be green (red where it holds input the programs refuse:
# set.txt's base_expect) and a mutated one red. For one seed in three both
# programs run with a low row threshold of the compact form (set.txt's
# compact_rows_above, through tests/defgen_compact_threshold), and a green
# base set's table files must be in the form foreseen: compact exactly for
# set.txt's compact_paths.
# Prints one line per run: "run SEED PROGRAM SET green|red|failed DETAIL",
# and for a failed seed a line "note SEED ..." on its mutation.
# usage: check_seed.sh SEED BUILD_DIR WORK_ROOT
set -u
seed=$1 build=$2 root=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/go-env"
work=$root/seed-$seed
rm -rf "$work"
mkdir -p "$work"
if ! "$build/tests/property/property_set" "$seed" "$work" 2>"$work/generator.err"; then
  echo "run $seed generator base failed the generator stopped: $(head -c 300 "$work/generator.err")"
  exit 0
fi
field() { sed -n "s/^$1=//p" "$work/set.txt"; }
mutation=$(field mutation)
mutated_workbook=$(field mutated_workbook)
data_cell=$(field data_cell)
above=$(field compact_rows_above)
failed=0

# The program that a run uses: with a lowered threshold, the test build that
# sets it.
runner() {
  local prog=$1 runner=$work/$1-compact-above-$above
  if [ -z "$above" ]; then
    echo "$build/$prog"
    return
  fi
  printf '#!/bin/sh\nexec "%s" %s %s"$@"\n' "$build/tests/defgen_compact_threshold" "$above" \
    "$([ "$prog" = defgen-res ] && echo '--res ')" >"$runner"
  chmod +x "$runner"
  echo "$runner"
}

# Whether every table file of a green base set is in the form foreseen:
# the compact form's decode function exactly in the files of compact_paths.
forms_check() {
  local prog=$1 in=$2 path file compact used
  for path in $(field base_paths); do
    if [ "$prog" = defgen-res ] && [[ " $(field res_skips) " == *" $path "* ]]; then continue; fi
    file=$in/def/${path%.xlsx}.go
    if [ ! -f "$file" ]; then
      echo "no table file ${path%.xlsx}.go"
      return 1
    fi
    compact=0 used=0
    [[ " $(field compact_paths) " == *" $path "* ]] && compact=1
    grep -q 'compactParts(' "$file" && used=1
    if [ $compact = 1 ] && [ $used = 0 ]; then
      echo "${path%.xlsx}.go is a composite literal, but its table has more data rows than $above"
      return 1
    fi
    if [ $compact = 0 ] && [ $used = 1 ]; then
      echo "${path%.xlsx}.go is in the compact form, but its table has no more data rows than ${above:-the threshold of the programs}"
      return 1
    fi
  done
}

# The Go test that loads the mutated workbook through the loader of the
# unmutated package: it must refuse it, name it, and keep the records.
mutation_test() {
  local pkg=$1 workbook=$2 table
  table=$(sed -n 's/^\t\t`'"$(basename "$workbook")"'`: { Load\([^,]*\), .*/\1/p' "$pkg/common.go")
  [ -n "$table" ] || return 1
  cat <<GO
package def

import (
	"reflect"
	"strings"
	"testing"
)

func TestZzMutatedWorkbookIsRefusedAndTheRecordsStay(t *testing.T) {
	before := Get$table()
	const path = \`$workbook\`
	msg := Load$table(path)
	if msg == "" {
		t.Fatalf("the loader accepted the mutated workbook %s", path)
	}
	if !strings.Contains(msg, "$(basename "$workbook")") {
		t.Errorf("the loader's message does not name the workbook: %s", msg)
	}
	if reflect.ValueOf(Get$table()).Pointer() != reflect.ValueOf(before).Pointer() || !reflect.DeepEqual(Get$table(), before) {
		t.Errorf("the records changed after a refused load (%s)", msg)
	}
}
GO
}

# judge PROGRAM SET: one run and its verdict.
judge() {
  local prog=$1 set=$2 in=$work/$1/$2 out line status expect paths name forms
  mkdir -p "$work/$prog"
  cp -a "$work/$set" "$in"
  out=$(bash "$here/../go/run_defgen.sh" "$(runner "$prog")" "$in" 2>&1)
  status=$?
  line=$(printf '%s' "$out" | sed 's/\x1b\[[0-9;]*m//g' | head -n 1)
  expect=$(field base_expect)
  [ -n "$expect" ] || expect=green
  [ "$set" = mutated ] && expect=red
  if [ $status -ne 0 ]; then
    echo "run $seed $prog $set failed the program did not end cleanly: $out"
    return 1
  fi
  if [ "$line" != "Successful completed !" ]; then
    paths=$(field "${set}_paths")
    for name in $paths; do
      if [[ "$line" == *"$in/$name"* ]]; then
        if [ $expect = green ]; then
          echo "run $seed $prog $set failed a valid set was refused: $line"
          return 1
        fi
        echo "run $seed $prog $set red $line"
        return 0
      fi
    done
    echo "run $seed $prog $set failed the red line names no workbook of the set: $line"
    return 1
  fi
  if [ "$set" = base ] && [ $expect = green ] && ! forms=$(forms_check "$prog" "$in"); then
    echo "run $seed $prog $set failed $forms"
    return 1
  fi
  local gopath=$work/$prog/$set-gopath pkg log=$work/$prog/$set-go.log
  pkg=$gopath/src/def
  mkdir -p "$pkg"
  find "$in/def" -type f -name '*.go' -exec cp {} "$pkg/" \;
  bash "$here/../go/reload_parity_test.sh" "$pkg" >"$pkg/zz_reload_parity_test.go"
  if [ "$set" = base ] && [ "$data_cell" = 1 ]; then
    if ! mutation_test "$pkg" "$work/mutated/$mutated_workbook" >"$pkg/zz_mutation_test.go"; then
      echo "run $seed $prog $set failed no loader registered for $mutated_workbook"
      return 1
    fi
  fi
  if ! (cd "$pkg" && use_gopath "$gopath" && go build . && go vet . && DEFGEN_INPUT=$in go test -count=1 .) >"$log" 2>&1; then
    echo "run $seed $prog $set failed $( [ $expect = red ] && echo "a mutated set was accepted and then ")go said: $(grep -v '^\(FAIL\|---\|ok\|#\)' "$log" | head -n 3 | tr '\n' ' ' | head -c 600)"
    return 1
  fi
  if [ $expect = red ]; then
    echo "run $seed $prog $set failed a mutated set was accepted ($(field what))"
    return 1
  fi
  echo "run $seed $prog $set green"
}

# A failed run of a set that holds input whose handling is being built now
# carries the class: "[known: CLASS,...]".
for prog in defgen defgen-res; do
  for set in base ${mutation:+mutated}; do
    verdict=$(judge "$prog" "$set") || failed=1
    known=$(field "${set}_known")
    if [[ "$verdict" == "run $seed $prog $set failed "* ]] && [ -n "$known" ]; then verdict+=" [known: $known]"; fi
    printf '%s\n' "$verdict"
  done
done
if [ $failed = 0 ]; then
  rm -rf "$work"
else
  echo "note $seed ${above:+compact rows above $above, }mutation=$mutation: $(field what) [$(field mutated_workbook) $(field where)]"
fi
