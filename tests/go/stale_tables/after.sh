# The workbooks change between two runs: the copy is renamed to item.xlsx,
# maps/zone.xlsx becomes maps/area.xlsx (the same table under a new file
# name) and old/ is removed. The table files of the first run would declare
# Item and Zone a second time; the second run removes them, and the package
# of what is left builds and vets.
mv "$in/item - Copy.xlsx" "$in/item.xlsx"
mv "$in/maps/zone.xlsx" "$in/maps/area.xlsx"
rm -r "$in/old"
bash "$here/run_defgen.sh" --success "$prog" "$in" >/dev/null
for stale in "item - Copy.go" maps/zone.go old/shop.go; do
  if [ -e "$in/def/$stale" ]; then
    echo "stale table file def/$stale is still there" >&2
    exit 1
  fi
done
build_and_vet "$in/def" "$work/second-gopath"
