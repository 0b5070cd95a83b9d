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
