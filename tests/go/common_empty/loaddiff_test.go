package def

import (
	"io/ioutil"
	"net/http"
	"os"
	"path/filepath"
	"reflect"
	"sort"
	"strings"
	"testing"
)

// newUpdateServer serves workbooks under /files/; broken.xlsx is broken off.
func newUpdateServer(t *testing.T, files map[string]string) *updateServer {
	return startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		switch {
		case r.URL.Path == "/files/broken.xlsx":
			// Promise more than is sent, then drop the connection.
			cutShort(t, w, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial content")
		case strings.HasPrefix(r.URL.Path, "/files/"):
			body, ok := files[strings.TrimPrefix(r.URL.Path, "/files/")]
			if !ok {
				http.NotFound(w, r)
				return
			}
			w.Write([]byte(body))
		default:
			w.Write([]byte("never to be written"))
		}
	})
}

func readFile(t *testing.T, path string) string {
	t.Helper()
	data, err := ioutil.ReadFile(path)
	if err != nil {
		return "missing: " + err.Error()
	}
	return string(data)
}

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

func TestLoadDiff(t *testing.T) {
	resetTables()
	res := setUpRes(t)
	outside := filepath.Join(exeDir(t), "x.xlsx")
	t.Cleanup(func() { os.Remove(outside) })

	before := map[string]string{
		filepath.Join(res, "item.xlsx"):     "old item",
		filepath.Join(res, "gone404.xlsx"):  "old gone404",
		filepath.Join(res, "broken.xlsx"):   "old broken",
		filepath.Join(res, "sub", "x.xlsx"): "nested",
		outside:                             "outside",
	}
	for path, content := range before {
		writeFile(t, path, content)
	}
	if err := os.Chmod(filepath.Join(res, "item.xlsx"), 0640); err != nil {
		t.Fatal(err)
	}
	// A directory in the workbook's place cannot be replaced.
	if err := os.Mkdir(filepath.Join(res, "dir.xlsx"), 0755); err != nil {
		t.Fatal(err)
	}

	srv := newUpdateServer(t, map[string]string{
		"item.xlsx":   "new item",
		"absent.xlsx": "new absent",
		"dir.xlsx":    "new dir",
	})
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
	entry := func(name string) *Update { return &Update{Name: name, Path: "/files/", Md5: "md5-" + name} }
	writeJSON(t, filepath.Join(res, "updatelist.json"), []*Update{
		entry("item.xlsx"),
		nil,
		entry("../x.xlsx"),
		entry("sub/x.xlsx"),
		entry(`sub\x.xlsx`),
		entry(""),
		entry("."),
		entry(".."),
		entry("gone404.xlsx"),
		entry("broken.xlsx"),
		entry("dir.xlsx"),
		entry("absent.xlsx"),
	})

	out := captureStdout(t, LoadDiff)
	want := "开始更新 item.xlsx" +
		"创建新文件失败  broken.xlsx\n" +
		"删除失败  dir.xlsx\n" +
		"文件不存在  absent.xlsx\n"
	if out != want {
		t.Errorf("first LoadDiff printed %q, want %q", out, want)
	}

	wantRequests := []string{"/files/item.xlsx", "/files/gone404.xlsx", "/files/broken.xlsx", "/files/dir.xlsx", "/files/absent.xlsx"}
	if got := srv.seen(); !reflect.DeepEqual(got, wantRequests) {
		t.Errorf("requests %q, want %q", got, wantRequests)
	}

	after := map[string]string{}
	for path, content := range before {
		after[path] = content
	}
	after[filepath.Join(res, "item.xlsx")] = "new item"
	for path, content := range after {
		if got := readFile(t, path); got != content {
			t.Errorf("%s holds %q, want %q", path, got, content)
		}
	}
	if info, err := os.Stat(filepath.Join(res, "item.xlsx")); err != nil || info.Mode().Perm() != 0640 {
		t.Errorf("replaced workbook lost its permission bits: %v %v", info.Mode(), err)
	}
	if got, want := dirNames(t, res), []string{"broken.xlsx", "dir.xlsx", "gone404.xlsx", "http.json", "item.xlsx", "sub", "updatelist.json"}; !reflect.DeepEqual(got, want) {
		t.Errorf("res holds %q, want %q (no new workbook, no temporary file)", got, want)
	}
	if got := dirNames(t, filepath.Join(res, "dir.xlsx")); len(got) != 0 {
		t.Errorf("dir.xlsx gained %q", got)
	}

	item := tables["item.xlsx"]
	if len(item.loads) != 1 || filepath.Clean(item.loads[0]) != filepath.Join(res, "item.xlsx") {
		t.Errorf("item.xlsx reloaded from %q", item.loads)
	}
	if !reflect.DeepEqual(item.read, []string{"new item"}) {
		t.Errorf("item.xlsx reload read %q, want the complete download", item.read)
	}
	if item.version != "md5-item.xlsx" {
		t.Errorf("item.xlsx version %q", item.version)
	}
	for _, name := range []string{"gone404.xlsx", "broken.xlsx", "dir.xlsx", "absent.xlsx", "x.xlsx"} {
		if s := tables[name]; len(s.loads) != 0 || s.version != "" {
			t.Errorf("%s: reloaded %q, version %q; want it untouched", name, s.loads, s.version)
		}
	}

	// Same list again: the replaced workbook is up to date now.
	out = captureStdout(t, LoadDiff)
	want = "md5一致  item.xlsx\n" +
		"创建新文件失败  broken.xlsx\n" +
		"删除失败  dir.xlsx\n" +
		"文件不存在  absent.xlsx\n"
	if out != want {
		t.Errorf("second LoadDiff printed %q, want %q", out, want)
	}
	if len(item.loads) != 1 {
		t.Errorf("an up-to-date workbook was reloaded: %q", item.loads)
	}
	if got := readFile(t, filepath.Join(res, "broken.xlsx")); got != "old broken" {
		t.Errorf("broken.xlsx holds %q after a second broken download", got)
	}
}

// Without a usable configuration or update list LoadDiff does nothing at all.
func TestLoadDiffWithoutConfiguration(t *testing.T) {
	cases := []struct {
		name       string
		httpConfig string // "" writes no file; "URL" the server's address
		updateList string // "" writes no file
	}{
		{"no configuration", "", `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`},
		{"null configuration", "null", `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`},
		{"configuration not json", "{http", `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`},
		{"no update list", "URL", ""},
		{"update list not json", "URL", `[{"name":`},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			resetTables()
			res := setUpRes(t)
			srv := newUpdateServer(t, map[string]string{"item.xlsx": "new item"})
			writeFile(t, filepath.Join(res, "item.xlsx"), "old item")
			switch c.httpConfig {
			case "":
			case "URL":
				writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
			default:
				writeFile(t, filepath.Join(res, "http.json"), c.httpConfig)
			}
			if c.updateList != "" {
				writeFile(t, filepath.Join(res, "updatelist.json"), c.updateList)
			}
			if out := captureStdout(t, LoadDiff); out != "" {
				t.Errorf("printed %q", out)
			}
			if got := srv.seen(); len(got) != 0 {
				t.Errorf("requested %q", got)
			}
			if got := readFile(t, filepath.Join(res, "item.xlsx")); got != "old item" {
				t.Errorf("item.xlsx holds %q", got)
			}
			if s := tables["item.xlsx"]; len(s.loads) != 0 || s.version != "" {
				t.Errorf("item.xlsx reloaded %q, version %q", s.loads, s.version)
			}
		})
	}
}
