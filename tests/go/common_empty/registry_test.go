package def

import (
	"os"
	"path/filepath"
	"reflect"
	"testing"
)

func TestLoadAll(t *testing.T) {
	resetTables()
	msgs := LoadAll()
	if !reflect.DeepEqual(msgs, []string{"bad.xlsx 第2行第1列格式不正确"}) {
		t.Errorf("LoadAll() = %q", msgs)
	}
	// A failing table does not keep the others from being reloaded.
	for name, s := range tables {
		if !reflect.DeepEqual(s.loads, []string{""}) {
			t.Errorf("%s loaded with %q, want one load from the default location", name, s.loads)
		}
	}

	tables["bad.xlsx"].fail = ""
	if msgs := LoadAll(); msgs == nil || len(msgs) != 0 {
		t.Errorf("LoadAll() with every table loading = %#v, want an empty list", msgs)
	}
}

func TestLoadFile(t *testing.T) {
	cases := []struct {
		file  string
		table string // "" when no table should load
		want  string
	}{
		{"/srv/game/res/item.xlsx", "item.xlsx", ""},
		{"item.xlsx", "item.xlsx", ""},
		{"other/dir/bad.xlsx", "bad.xlsx", "bad.xlsx 第2行第1列格式不正确"},
		{"/srv/game/res/new.xlsx", "", "这是一个新的配置文件，无法热加载！"},
		{"", "", "这是一个新的配置文件，无法热加载！"},
	}
	for _, c := range cases {
		resetTables()
		if got := LoadFile(c.file); got != c.want {
			t.Errorf("LoadFile(%q) = %q, want %q", c.file, got, c.want)
		}
		for name, s := range tables {
			if name == c.table {
				if !reflect.DeepEqual(s.loads, []string{c.file}) {
					t.Errorf("LoadFile(%q): %s loaded with %q", c.file, name, s.loads)
				}
			} else if len(s.loads) != 0 {
				t.Errorf("LoadFile(%q) also loaded %s", c.file, name)
			}
		}
	}
}

func TestMd5(t *testing.T) {
	resetTables()
	if got := GetMd5("res/item.xlsx"); got != "" {
		t.Errorf("version before any SetMd5 = %q", got)
	}
	SetMd5("/srv/res/item.xlsx", "abc")
	if got := GetMd5("elsewhere/item.xlsx"); got != "abc" {
		t.Errorf("GetMd5 after SetMd5 = %q, want abc", got)
	}
	if got := GetMd5("hero.xlsx"); got != "" {
		t.Errorf("another table's version = %q", got)
	}
	SetMd5("res/unknown.xlsx", "zzz") // no entry: nothing happens
	if got := GetMd5("res/unknown.xlsx"); got != "" {
		t.Errorf("GetMd5 of an unregistered file = %q", got)
	}
}

func TestGetCurrentPath(t *testing.T) {
	got, err := getCurrentPath()
	if err != nil {
		t.Fatal(err)
	}
	if want := exeDir(t) + string(filepath.Separator); got != want {
		t.Errorf("getCurrentPath() = %q, want %q", got, want)
	}
}

func TestPathExists(t *testing.T) {
	dir := t.TempDir()
	file := filepath.Join(dir, "present")
	writeFile(t, file, "x")
	cases := []struct {
		path    string
		want    bool
		wantErr bool
	}{
		{file, true, false},
		{dir, true, false},
		{filepath.Join(dir, "missing"), false, false},
		{filepath.Join(file, "below"), false, true}, // a file is no directory
	}
	for _, c := range cases {
		got, err := PathExists(c.path)
		if got != c.want || (err != nil) != c.wantErr {
			t.Errorf("PathExists(%q) = %v, %v", c.path, got, err)
		}
	}
}

func TestDelFile(t *testing.T) {
	file := filepath.Join(t.TempDir(), "old.xlsx")
	writeFile(t, file, "x")
	var err error
	out := captureStdout(t, func() { err = DelFile(file) })
	if err != nil || out != "file remove OK!" {
		t.Errorf("DelFile of a file: %v, printed %q", err, out)
	}
	if _, statErr := os.Stat(file); !os.IsNotExist(statErr) {
		t.Errorf("file still there: %v", statErr)
	}
	out = captureStdout(t, func() { err = DelFile(file) })
	if err == nil || out != "file remove Error:"+err.Error() {
		t.Errorf("DelFile of a missing file: %v, printed %q", err, out)
	}
}

func TestLoadHttpConfig(t *testing.T) {
	cases := []struct {
		content string // "" writes no file
		want    *HttpConfig
	}{
		{"", nil},
		{`{"http": "http://127.0.0.1:9/cfg/"}`, &HttpConfig{Http: "http://127.0.0.1:9/cfg/"}},
		{`null`, nil},
		{`not json`, nil},
		{`["http"]`, nil},
	}
	for _, c := range cases {
		dir := t.TempDir()
		if c.content != "" {
			writeFile(t, filepath.Join(dir, "res", "http.json"), c.content)
		}
		if got := LoadHttpConfig(dir + "/"); !reflect.DeepEqual(got, c.want) {
			t.Errorf("LoadHttpConfig with %q = %+v, want %+v", c.content, got, c.want)
		}
	}
}

func TestGetFiles(t *testing.T) {
	dir := t.TempDir()
	if list, err := GetFiles(dir + "/"); err == nil || list != nil {
		t.Errorf("GetFiles without a list = %v, %v; want the read failure", list, err)
	}
	cases := []struct {
		content string
		want    []*Update
	}{
		{`[{"name":"item.xlsx","path":"/v2/","Full":"yes","md5":"m1"},null]`,
			[]*Update{{Name: "item.xlsx", Path: "/v2/", Full: "yes", Md5: "m1"}, nil}},
		{`[]`, []*Update{}},
		{`not json`, nil},
	}
	for _, c := range cases {
		writeFile(t, filepath.Join(dir, "res", "updatelist.json"), c.content)
		list, err := GetFiles(dir + "/")
		if err != nil || !reflect.DeepEqual(list, c.want) {
			t.Errorf("GetFiles with %q = %+v, %v", c.content, list, err)
		}
	}
}
