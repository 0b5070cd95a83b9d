package def

import (
	"bytes"
	"io/ioutil"
	"net/http"
	"os"
	"path/filepath"
	"reflect"
	"strconv"
	"strings"
	"testing"
)

// newUpdateServer serves workbooks by request path; under /broken/ the
// download of a workbook of /v2/ breaks off halfway.
func newUpdateServer(t *testing.T, files map[string][]byte) *updateServer {
	return startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		if strings.HasPrefix(r.URL.Path, "/broken/") {
			// Promise the whole workbook, send half of it, drop the connection.
			body := files["/v2/"+strings.TrimPrefix(r.URL.Path, "/broken/")]
			cutShort(t, w, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"+
				"Content-Length: "+strconv.Itoa(len(body))+"\r\n\r\n"+string(body[:len(body)/2]))
			return
		}
		body, ok := files[r.URL.Path]
		if !ok {
			http.NotFound(w, r)
			return
		}
		w.Write(body)
	})
}

func readBytes(t *testing.T, path string) []byte {
	t.Helper()
	data, err := ioutil.ReadFile(path)
	if err != nil {
		t.Fatal(err)
	}
	return data
}

type update struct {
	Name string `json:"name"`
	Path string `json:"path"`
	Md5  string `json:"md5"`
}

// setUpdate makes the res directory beside the test binary hold the three
// workbooks the package was generated from, the update server's address and
// `list`. It returns the res directory and removes it when the test ends.
func setUpdate(t *testing.T, srv *updateServer, list []update) string {
	t.Helper()
	res := setUpRes(t)
	for _, l := range loaders {
		copyFile(t, input(t, l.name), filepath.Join(res, l.name))
	}
	writeJSON(t, filepath.Join(res, "http.json"), map[string]string{"http": srv.URL + "/"})
	writeJSON(t, filepath.Join(res, "updatelist.json"), list)
	return res
}

// Versions are kept in the tables, so every test starts them empty again.
func resetVersions(t *testing.T) {
	t.Cleanup(func() {
		for _, l := range loaders {
			SetMd5(l.name, "")
		}
		reloadInputs(t)
	})
}

func secondVersionFiles(t *testing.T) map[string][]byte {
	return map[string][]byte{
		"/v2/item.xlsx":   readBytes(t, edited(t, "v2/item.xlsx")),
		"/v2/notice.xlsx": readBytes(t, edited(t, "v2/notice.xlsx")),
	}
}

func TestLoadDiff(t *testing.T) {
	resetVersions(t)
	files := secondVersionFiles(t)
	srv := newUpdateServer(t, files)
	res := setUpdate(t, srv, []update{
		{"item.xlsx", "v2/", "md5-item-2"},
		{"../item.xlsx", "v2/", "md5-outside"},
		{"sub/item.xlsx", "v2/", "md5-sub"},
		{"shop.xlsx", "v2/", "md5-shop-2"}, // the server answers 404
		{"notice.xlsx", "v2/", "md5-notice-2"},
	})
	shopBefore := readBytes(t, filepath.Join(res, "shop.xlsx"))
	shops := GetShop()

	out := captureStdout(t, LoadDiff)

	if got, want := srv.seen(), []string{"/v2/item.xlsx", "/v2/shop.xlsx", "/v2/notice.xlsx"}; !reflect.DeepEqual(got, want) {
		t.Errorf("requests %q, want %q", got, want)
	}
	for _, name := range []string{"item.xlsx", "notice.xlsx"} {
		if !bytes.Equal(readBytes(t, filepath.Join(res, name)), files["/v2/"+name]) {
			t.Errorf("%s was not replaced by the download", name)
		}
		if !strings.Contains(out, "开始更新 "+name) {
			t.Errorf("no update notice for %s in %q", name, out)
		}
	}
	checkSecondVersion(t)
	if notices := GetNotice(); len(notices) != 2 || notices[0].Text != "welcome back" {
		t.Errorf("notice not reloaded: %d records", len(notices))
	}
	if got := []string{GetMd5("item.xlsx"), GetMd5("notice.xlsx"), GetMd5("shop.xlsx")}; !reflect.DeepEqual(got,
		[]string{"md5-item-2", "md5-notice-2", ""}) {
		t.Errorf("versions %q", got)
	}
	if !bytes.Equal(readBytes(t, filepath.Join(res, "shop.xlsx")), shopBefore) || !same(GetShop(), shops) {
		t.Error("a 404 touched shop.xlsx")
	}
	for _, p := range []string{filepath.Join(exeDir(t), "item.xlsx"), filepath.Join(res, "sub")} {
		if _, err := os.Stat(p); err == nil {
			t.Errorf("%s was written", p)
		}
	}

	// Nothing changed since: the same list only reports equal versions.
	items := GetItem()
	out = captureStdout(t, LoadDiff)
	for _, name := range []string{"item.xlsx", "notice.xlsx"} {
		if want := "md5一致  " + name + "\n"; !strings.Contains(out, want) {
			t.Errorf("second LoadDiff printed %q, want %q in it", out, want)
		}
	}
	if strings.Contains(out, "开始更新") || !same(GetItem(), items) {
		t.Errorf("second LoadDiff updated again: %q", out)
	}
}

func TestLoadDiffBrokenDownload(t *testing.T) {
	resetVersions(t)
	srv := newUpdateServer(t, secondVersionFiles(t))
	res := setUpdate(t, srv, []update{{"item.xlsx", "broken/", "md5-broken"}})
	before := readBytes(t, filepath.Join(res, "item.xlsx"))

	captureStdout(t, LoadDiff)

	if got := srv.seen(); !reflect.DeepEqual(got, []string{"/broken/item.xlsx"}) {
		t.Errorf("requests %q", got)
	}
	if !bytes.Equal(readBytes(t, filepath.Join(res, "item.xlsx")), before) {
		t.Error("the broken download changed the workbook")
	}
	if v := GetMd5("item.xlsx"); v == "md5-broken" {
		t.Error("the broken download recorded its version")
	}
	checkStartupRecords(t)
	if msg := LoadItem(""); msg != "" {
		t.Errorf("the workbook left behind does not load: %s", msg)
	}
}
