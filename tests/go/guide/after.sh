# The workbooks of examples/guide and examples/template are what the guide
# fixture writes (their generated packages are the same), and the blank
# template's package builds and vets.
root=$(cd "$here/../.." && pwd)

# Generates from DIR's workbooks in a copy and prints the def directory.
generated_from() {
  local copy=$work/committed-$(basename "$1")
  mkdir -p "$copy"
  cp "$1"/*.xlsx "$copy/"
  bash "$here/run_defgen.sh" --success "$prog" "$copy" >/dev/null
  echo "$copy/def"
}

same_package() {
  if ! diff -r "$1" "$2" >/dev/null; then
    echo "$3 is not what the $4 fixture writes; regenerate it:" >&2
    echo "  build/tests/make_fixtures $4 $3" >&2
    diff -r "$1" "$2" | head -40 >&2
    exit 1
  fi
}

same_package "$(generated_from "$root/examples/guide")" "$in/def" examples/guide guide

template_in=$work/template-in
mkdir -p "$template_in"
"$make_fixtures" template "$template_in"
bash "$here/run_defgen.sh" --success "$prog" "$template_in" >/dev/null
same_package "$(generated_from "$root/examples/template")" "$template_in/def" examples/template template
build_and_vet "$template_in/def" "$work/template-gopath"
