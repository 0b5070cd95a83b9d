package def

import (
	"encoding/json"
	"io/ioutil"
	"os"
	"path/filepath"
	"sort"
	"testing"
)

// input is a workbook of the directory the package was generated from.
func input(t *testing.T, name string) string {
	t.Helper()
	dir := os.Getenv("DEFGEN_INPUT")
	if dir == "" {
		t.Fatal("DEFGEN_INPUT is not set")
	}
	return filepath.Join(dir, name)
}

// edited is a workbook of the input's edited.d directory, which the walk
// never enters: a table as it was changed after generation.
func edited(t *testing.T, name string) string { return input(t, filepath.Join("edited.d", name)) }

// exeDir is the directory of the running test binary, where getCurrentPath
// points.
func exeDir(t *testing.T) string {
	t.Helper()
	path, err := filepath.Abs(os.Args[0])
	if err != nil {
		t.Fatal(err)
	}
	return filepath.Dir(path)
}

// setUpRes makes the res directory beside the test binary, where LoadDiff
// and the loaders of defgen-res look, and removes it when the test ends.
func setUpRes(t *testing.T) string {
	t.Helper()
	res := filepath.Join(exeDir(t), "res")
	if _, err := os.Stat(res); err == nil {
		t.Fatalf("%s exists already", res)
	}
	if err := os.Mkdir(res, 0755); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { os.RemoveAll(res) })
	return res
}

// writeFile writes content to path, making the directories on the way.
func writeFile(t *testing.T, path, content string) {
	t.Helper()
	if err := os.MkdirAll(filepath.Dir(path), 0755); err != nil {
		t.Fatal(err)
	}
	if err := ioutil.WriteFile(path, []byte(content), 0644); err != nil {
		t.Fatal(err)
	}
}

func writeJSON(t *testing.T, path string, v interface{}) {
	t.Helper()
	data, err := json.Marshal(v)
	if err != nil {
		t.Fatal(err)
	}
	writeFile(t, path, string(data))
}

func copyFile(t *testing.T, from, to string) {
	t.Helper()
	data, err := ioutil.ReadFile(from)
	if err != nil {
		t.Fatal(err)
	}
	if err := ioutil.WriteFile(to, data, 0644); err != nil {
		t.Fatal(err)
	}
}

// dirNames lists the names in dir, sorted.
func dirNames(t *testing.T, dir string) []string {
	t.Helper()
	infos, err := ioutil.ReadDir(dir)
	if err != nil {
		t.Fatal(err)
	}
	var names []string
	for _, info := range infos {
		names = append(names, info.Name())
	}
	sort.Strings(names)
	return names
}
