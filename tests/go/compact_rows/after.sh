# The same workbooks written with every table as the composite literal (by
# the test build of defgen with another threshold): package initialisation
# gives the same records, field by field, floats bit for bit, links to the
# same records. Then a hand-damaged record text makes initialisation panic
# with the table file and the line.
tools=$(dirname "$make_fixtures")
literal_prog=$work/defgen-literal
printf '#!/bin/sh\nexec "%s" none "$@"\n' "$tools/defgen_compact_threshold" >"$literal_prog"
chmod +x "$literal_prog"
literal_in=$work/literal-in
mkdir -p "$literal_in"
"$make_fixtures" "$case" "$literal_in"
bash "$here/run_defgen.sh" --success "$literal_prog" "$literal_in" >/dev/null
if grep -q 'compactParts(' "$literal_in"/def/*.go; then
  echo "the literal run wrote the compact form" >&2
  exit 1
fi
literal_pkg=$work/literal-gopath/src/def
copy_package "$literal_in/def" "$literal_pkg"
cp "$case_dir/dump_test.go" "$literal_pkg/"
(cd "$literal_pkg" && use_gopath "$work/literal-gopath" && go vet . &&
  COMPACT_DUMP=$work/literal.dump go test -count=1 -run '^TestDumpRecords$' . >/dev/null)
(cd "$pkg" && COMPACT_DUMP=$work/compact.dump go test -count=1 -run '^TestDumpRecords$' . >/dev/null)
if [ ! -s "$work/compact.dump" ] || ! cmp -s "$work/literal.dump" "$work/compact.dump"; then
  echo "the compact form's records differ from the literal's:" >&2
  diff "$work/literal.dump" "$work/compact.dump" | head -20 >&2
  exit 1
fi

# A record text damaged by hand: the third record's key, and the last one's
# (in a later part of the text), is no integer.
first=$(sed -n 's/^\tparts, n := compactParts(`item.go`, \([0-9]*\), Item_text\[:\])\r$/\1/p' "$in/def/item.go")
close=$(grep -n $'^`}\r$' "$in/def/item.go" | head -n 1 | cut -d: -f1)
if [ -z "$first" ] || [ -z "$close" ] || ! awk -v a="$first" -v b="$close" 'NR > a && NR < b && $0 == "`, `\r" { n++ } END { exit n == 0 }' "$in/def/item.go"; then
  echo "item.go holds no record text of several parts" >&2
  exit 1
fi
for line in $((first + 2)) $((close - 1)); do
  damaged=$work/damaged-$line-gopath/src/def
  copy_package "$in/def" "$damaged"
  sed -i "${line}s/^[0-9]*\t/x\t/" "$damaged/item.go"
  cat >"$damaged/main_test.go" <<'GO'
package def

import "testing"

func TestNothing(t *testing.T) {}
GO
  out=$(cd "$damaged" && use_gopath "$work/damaged-$line-gopath" && go test -count=1 . 2>&1) && {
    echo "a damaged record text did not stop package initialisation" >&2
    exit 1
  }
  want="表文件item.go第${line}行的记录文本已损坏，请重新生成：\"x\""
  if ! grep -qF "$want" <<<"$out"; then
    echo "the panic does not name the table file and line: want $want in" >&2
    head -5 <<<"$out" >&2
    exit 1
  fi
done
