#!/usr/bin/env bash
# The build step that turns the fixed Go into C++ text (cmake/fixed_go.cmake):
# what it keeps of a file, byte for byte, and the files it refuses.
set -eu
script=$(cd "$(dirname "$0")/../../cmake" && pwd)/fixed_go.cmake
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# Runs the step on the named files; the header goes to $dir/out.h.
step() {
  local files=() f
  for f in "$@"; do files+=("$dir/$f"); done
  local IFS='|'
  cmake "-DFILES=${files[*]}" "-DOUTPUT=$dir/out.h" -P "$script" >"$dir/log" 2>&1
}

printf '%s\n' '// A note of the file, above the package.' '' 'package def' '' 'import (' '	"fmt"' ')' '' \
  '// shown is common.go'"'"'s own comment.' '/*' 'A note of the source.' '*/' 'func shown() { fmt.Print("/x") }' '' \
  '/* One line. */' 'var x = 1' >"$dir/two_words.go"
step two_words.go
# The text after the import block, without the notes and the final line feed.
want=$(printf '%s\n' '' '// shown is common.go'"'"'s own comment.' 'func shown() { fmt.Print("/x") }' '' 'var x = 1')
if ! grep -qF 'inline constexpr std::string_view kTwoWords = R"go(' "$dir/out.h"; then
  echo "FAIL: no constant kTwoWords"; failed=1
fi
got=$(sed -n '/kTwoWords = R"go(/,/)go";/p' "$dir/out.h" | sed -e 's/.*R"go(//' -e 's/)go";$//')
if [ "$got" != "$want" ]; then
  echo "FAIL: kept text"; diff <(echo "$want") <(echo "$got") || true; failed=1
fi
if ! grep -q '^var x = 1)go";$' "$dir/out.h"; then
  echo "FAIL: the final line feed is kept"; failed=1
fi

# Refused: a carriage return, a note that does not start a line, no import
# block, the raw string's end.
printf 'package def\r\n\r\nimport (\r\n\t"fmt"\r\n)\r\n\r\nvar _ = fmt.Print\r\n' >"$dir/crlf.go"
printf 'package def\n\nimport (\n\t"fmt"\n)\n\nvar _ = fmt.Print /* inline */\n' >"$dir/inline_note.go"
printf 'package def\n\nvar x = 1\n' >"$dir/no_imports.go"
printf 'package def\n\nimport (\n\t"fmt"\n)\n\nvar _ = fmt.Sprint(`)go"`)\n' >"$dir/delimiter.go"
for bad in crlf inline_note no_imports delimiter; do
  if step "$bad.go"; then
    echo "FAIL: $bad.go was accepted"; failed=1
  elif ! grep -q "$bad.go" "$dir/log"; then
    echo "FAIL: the refusal of $bad.go does not name it"; cat "$dir/log"; failed=1
  fi
done
[ $failed -eq 0 ] && echo "fixed_go build step: all cases passed"
exit $failed
