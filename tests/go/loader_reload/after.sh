# Runs the tests of the default location once more from a test binary whose
# default location holds the workbooks, started from another directory.
bin=$work/bin
go test -c -o "$bin/def.test" .
placed=$bin
[ -f "$case_dir/variant" ] && [ "$(cat "$case_dir/variant")" = res ] && placed=$bin/res
mkdir -p "$placed" "$work/elsewhere"
cp "$in"/*.xlsx "$placed/"
(cd "$work/elsewhere" && DEFGEN_INPUT=$in DEFGEN_WORKBOOKS_PLACED=1 \
  "$bin/def.test" -test.count=1 -test.run 'TestDefaultLocation|TestLoadFileAndLoadAll')

# The generator refuses every workbook under rejected/ as well, each in the
# place of its table among the unchanged workbooks.
for edited in "$in"/edited.d/rejected/*.xlsx; do
  name=item.xlsx
  case $(basename "$edited") in shop_*) name=shop.xlsx ;; esac
  dir=$work/rejected-run
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$in"/*.xlsx "$dir/"
  cp "$edited" "$dir/$name"
  line=$(bash "$here/run_defgen.sh" "$prog" "$dir")
  if [ "$line" = $'\x1b[32mSuccessful completed !\x1b[0m' ]; then
    echo "the generator accepts edited.d/rejected/$(basename "$edited")" >&2
    exit 1
  fi
done
