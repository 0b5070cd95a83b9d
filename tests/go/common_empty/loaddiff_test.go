package def

import (
	"encoding/json"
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

// isTempName tells whether name is that of a temporary file of a download
// of workbook.
func isTempName(name, workbook string) bool {
	digits := strings.TrimSuffix(strings.TrimPrefix(name, "."+workbook+"."), ".tmp")
	return len(name) == len(workbook)+len(digits)+6 && digits != "" && strings.Trim(digits, "0123456789") == ""
}

func TestLoadDiff(t *testing.T) {
	resetTables()
	res := setUpRes(t)
	outside := filepath.Join(exeDir(t), "x.xlsx")
	t.Cleanup(func() { os.Remove(outside) })

	before := map[string]string{
		filepath.Join(res, "item.xlsx"):     "old item",
		filepath.Join(res, "bad.xlsx"):      "old bad",
		filepath.Join(res, "gone404.xlsx"):  "old gone404",
		filepath.Join(res, "broken.xlsx"):   "old broken",
		filepath.Join(res, "other.xlsx"):    "not registered",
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
		"bad.xlsx":    "new bad",
		"absent.xlsx": "new absent",
		"dir.xlsx":    "new dir",
		"http.json":   `{"http": "http://elsewhere.example/"}`,
		"other.xlsx":  "new other",
	})
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
	before[filepath.Join(res, "http.json")] = readFile(t, filepath.Join(res, "http.json"))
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
		entry("http.json"),
		entry("other.xlsx"),
		entry("gone404.xlsx"),
		entry("broken.xlsx"),
		entry("bad.xlsx"),
		entry("dir.xlsx"),
		entry("absent.xlsx"),
	})
	// One line for every entry not installed, in list order.
	notInstalled := "文件名不合法  ../x.xlsx\n" +
		"文件名不合法  sub/x.xlsx\n" +
		"文件名不合法  sub\\x.xlsx\n" +
		"文件名不合法  \n" +
		"文件名不合法  .\n" +
		"文件名不合法  ..\n" +
		"未注册的配置文件  http.json\n" +
		"未注册的配置文件  other.xlsx\n" +
		"下载失败  gone404.xlsx 404 Not Found\n" +
		"下载不完整  broken.xlsx unexpected EOF\n" +
		"加载失败  bad.xlsx bad.xlsx 第2行第1列格式不正确\n" +
		"删除失败  dir.xlsx\n" +
		"文件不存在  absent.xlsx\n"

	out := captureStdout(t, LoadDiff)
	if want := "开始更新 item.xlsx" + notInstalled; out != want {
		t.Errorf("first LoadDiff printed\n%s\nwant\n%s", out, want)
	}
	// Names are checked, and the workbook looked for, before any request.
	wantRequests := []string{"/files/item.xlsx", "/files/gone404.xlsx", "/files/broken.xlsx", "/files/bad.xlsx"}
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
	wantNames := []string{"bad.xlsx", "broken.xlsx", "dir.xlsx", "gone404.xlsx", "http.json", "item.xlsx", "other.xlsx", "sub", "updatelist.json"}
	if got := dirNames(t, res); !reflect.DeepEqual(got, wantNames) {
		t.Errorf("res holds %q, want %q (no new workbook, no temporary file)", got, wantNames)
	}
	if got := dirNames(t, filepath.Join(res, "dir.xlsx")); len(got) != 0 {
		t.Errorf("dir.xlsx gained %q", got)
	}

	// The loader loaded the complete download from its temporary file, and
	// only then was it installed and its version recorded.
	item := tables["item.xlsx"]
	if len(item.loads) != 1 || filepath.Dir(item.loads[0]) != res || !isTempName(filepath.Base(item.loads[0]), "item.xlsx") {
		t.Errorf("item.xlsx loaded from %q, want a temporary file in res", item.loads)
	}
	if !reflect.DeepEqual(item.read, []string{"new item"}) {
		t.Errorf("item.xlsx load read %q, want the complete download", item.read)
	}
	if item.version != "md5-item.xlsx" {
		t.Errorf("item.xlsx version %q", item.version)
	}
	bad := tables["bad.xlsx"]
	if !reflect.DeepEqual(bad.read, []string{"new bad"}) || bad.version != "" {
		t.Errorf("bad.xlsx: loads read %q, version %q; want one load of the download and no version", bad.read, bad.version)
	}
	for _, name := range []string{"gone404.xlsx", "broken.xlsx", "dir.xlsx", "absent.xlsx", "x.xlsx"} {
		if s := tables[name]; len(s.loads) != 0 || s.version != "" {
			t.Errorf("%s: loaded %q, version %q; want it untouched", name, s.loads, s.version)
		}
	}

	// Same list again: the installed workbook is up to date and costs no
	// request; the others are tried again.
	out = captureStdout(t, LoadDiff)
	if want := "md5一致  item.xlsx\n" + notInstalled; out != want {
		t.Errorf("second LoadDiff printed\n%s\nwant\n%s", out, want)
	}
	if got := srv.seen()[len(wantRequests):]; !reflect.DeepEqual(got, wantRequests[1:]) {
		t.Errorf("second LoadDiff requested %q, want %q", got, wantRequests[1:])
	}
	if len(item.loads) != 1 {
		t.Errorf("an up-to-date workbook was reloaded: %q", item.loads)
	}
	for path, content := range after {
		if got := readFile(t, path); got != content {
			t.Errorf("after the second LoadDiff %s holds %q, want %q", path, got, content)
		}
	}
}

// Temporary files that downloads broken off with the server left behind are
// removed by the next LoadDiff; nothing else is.
func TestLoadDiffRemovesStaleDownloads(t *testing.T) {
	resetTables()
	res := setUpRes(t)
	srv := newUpdateServer(t, nil)
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
	writeJSON(t, filepath.Join(res, "updatelist.json"), []*Update{})
	stale := []string{".item.xlsx.123.tmp", ".item.xlsx.4294967295.tmp", ".hero.xlsx.7.tmp"}
	kept := []string{".item.xlsx..tmp", ".item.xlsx.12a.tmp", ".other.xlsx.5.tmp", "item.xlsx.5.tmp", ".item.xlsx.5.tmp.bak",
		".item.xlsx.5", "item.xlsx"}
	for _, name := range append(append([]string{}, stale...), kept...) {
		writeFile(t, filepath.Join(res, name), "x")
	}
	// Only regular files go: not a directory or a link of that name.
	if err := os.Mkdir(filepath.Join(res, ".bad.xlsx.8.tmp"), 0755); err != nil {
		t.Fatal(err)
	}
	if err := os.Symlink("item.xlsx", filepath.Join(res, ".item.xlsx.9.tmp")); err != nil {
		t.Fatal(err)
	}
	kept = append(kept, ".bad.xlsx.8.tmp", ".item.xlsx.9.tmp", "http.json", "updatelist.json")

	if out := captureStdout(t, LoadDiff); out != "" {
		t.Errorf("printed %q", out)
	}
	sort.Strings(kept)
	if got := dirNames(t, res); !reflect.DeepEqual(got, kept) {
		t.Errorf("res holds %q, want %q", got, kept)
	}
}

// Without a configuration or update list LoadDiff does nothing at all; one
// that does not decode (not JSON, nested past the decoder's depth, of
// another type) gets one line naming the file and why, and nothing is
// requested or installed.
func TestLoadDiffWithoutConfiguration(t *testing.T) {
	deep := strings.Repeat("[", 100000)
	cases := []struct {
		name       string
		httpConfig string // "" writes no file; "URL" the server's address
		updateList string // "" writes no file
		refused    string // the file of the line printed, "" for none
	}{
		{"no configuration", "", `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`, ""},
		{"null configuration", "null", `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`, ""},
		{"configuration not json", "{http", `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`, "http.json"},
		{"configuration too deep", deep, `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`, "http.json"},
		{"configuration a list", `["http"]`, `[{"name":"item.xlsx","path":"/files/","md5":"m"}]`, "http.json"},
		{"no update list", "URL", "", ""},
		{"update list not json", "URL", `[{"name":`, "updatelist.json"},
		{"update list too deep", "URL", deep, "updatelist.json"},
		{"update list an object", "URL", `{"name":"item.xlsx","path":"/files/","md5":"m"}`, "updatelist.json"},
		{"update list partly of another type", "URL", `[{"name":"item.xlsx","path":"/files/","md5":"m"},{"name":7}]`, "updatelist.json"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			resetTables()
			res := setUpRes(t)
			srv := newUpdateServer(t, map[string]string{"item.xlsx": "new item"})
			writeFile(t, filepath.Join(res, "item.xlsx"), "old item")
			writeFile(t, filepath.Join(res, ".item.xlsx.1.tmp"), "left over")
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
			want := ""
			if c.refused != "" {
				path := filepath.Join(res, c.refused)
				var config *HttpConfig
				var list []*Update
				var err error
				if c.refused == "http.json" {
					err = json.Unmarshal([]byte(readFile(t, path)), &config)
				} else {
					err = json.Unmarshal([]byte(readFile(t, path)), &list)
				}
				if err == nil {
					t.Fatalf("%s decodes", c.refused)
				}
				want = "更新配置解析失败  " + path + " " + err.Error() + "\n"
			}
			if out := captureStdout(t, LoadDiff); out != want {
				t.Errorf("printed %q, want %q", out, want)
			}
			if got := srv.seen(); len(got) != 0 {
				t.Errorf("requested %q", got)
			}
			if got := readFile(t, filepath.Join(res, "item.xlsx")); got != "old item" {
				t.Errorf("item.xlsx holds %q", got)
			}
			// A configured LoadDiff removes what earlier downloads left, even
			// without a list; without a configuration it changes nothing.
			_, err := os.Stat(filepath.Join(res, ".item.xlsx.1.tmp"))
			if removed := os.IsNotExist(err); removed != (c.httpConfig == "URL") {
				t.Errorf("the temporary file left by a download removed: %v", removed)
			}
			if s := tables["item.xlsx"]; len(s.loads) != 0 || s.version != "" {
				t.Errorf("item.xlsx reloaded %q, version %q", s.loads, s.version)
			}
		})
	}
}
