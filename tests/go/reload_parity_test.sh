#!/usr/bin/env bash
# Writes a Go test for the package in PKG_DIR: every table reloads from its
# unchanged workbook (under $DEFGEN_INPUT, at the table file's place) without
# a message, and the reloaded records equal the records compiled in. It runs
# after the case's own tests (its file name sorts last) and starts from the
# collections that package initialisation built. A reload prints nothing.
# usage: reload_parity_test.sh PKG_DIR > PKG_DIR/zz_reload_parity_test.go
set -eu
pkg=$1
cat <<'GO'
package def

import (
	"io"
	"os"
	"path/filepath"
	"reflect"
	"testing"
)

var reloadParityCases = []struct {
	workbook string
	load     func(string) string
	get      func() interface{}
	start    interface{}
}{
GO
for file in "$pkg"/*.go; do
  base=$(basename "$file")
  case $base in common.go | *_test.go) continue ;; esac
  table=$(sed -n 's/^func Load\([^(]*\)(file string).*/\1/p' "$file")
  [ -n "$table" ] || continue
  # The table file's name is the workbook's with ".xlsx" replaced by ".go".
  workbook=$(sed -n 's/^\t\t\(`[^`]*`\): { Load'"$table"', .*/\1/p' "$pkg/common.go")
  echo "	{$workbook, Load$table, func() interface{} { return Get$table() }, Get$table()},"
done
cat <<'GO'
}

// reloadParityPrinted calls load(path) and returns its message and what it
// wrote to standard output.
func reloadParityPrinted(load func(string) string, path string) (msg, out string) {
	r, w, err := os.Pipe()
	if err != nil {
		return load(path), ""
	}
	saved := os.Stdout
	os.Stdout = w
	printed := make(chan string)
	go func() {
		b, _ := io.ReadAll(r)
		printed <- string(b)
	}()
	msg = load(path)
	os.Stdout = saved
	w.Close()
	out = <-printed
	r.Close()
	return msg, out
}

func TestZzReloadOfUnchangedWorkbooksGivesTheCompiledInRecords(t *testing.T) {
	for _, c := range reloadParityCases {
		matches, _ := filepath.Glob(filepath.Join(os.Getenv("DEFGEN_INPUT"), "*", c.workbook))
		path := filepath.Join(os.Getenv("DEFGEN_INPUT"), c.workbook)
		if _, err := os.Stat(path); err != nil && len(matches) == 1 {
			path = matches[0] // a workbook of a subdirectory
		}
		msg, out := reloadParityPrinted(c.load, path)
		if out != "" {
			t.Errorf("%s: the reload printed %q", c.workbook, out)
		}
		if msg != "" {
			t.Errorf("%s: %s", c.workbook, msg)
			continue
		}
		if !reflect.DeepEqual(c.get(), c.start) {
			t.Errorf("%s: the reloaded records differ from the compiled-in ones", c.workbook)
		}
	}
}
GO
