package def

import (
	"bytes"
	"crypto/md5"
	"fmt"
	"io"
	"io/ioutil"
	"net/http"
	"os"
	"path/filepath"
	"reflect"
	"regexp"
	"strconv"
	"strings"
	"sync/atomic"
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

	// Nothing changed since: the same list only reports equal versions, and
	// asks the server for nothing but the workbook it could not fetch.
	items, requests := GetItem(), len(srv.seen())
	out = captureStdout(t, LoadDiff)
	if got := srv.seen()[requests:]; !reflect.DeepEqual(got, []string{"/v2/shop.xlsx"}) {
		t.Errorf("second LoadDiff requested %q", got)
	}
	for _, name := range []string{"item.xlsx", "notice.xlsx"} {
		if want := "md5一致  " + name + "\n"; !strings.Contains(out, want) {
			t.Errorf("second LoadDiff printed %q, want %q in it", out, want)
		}
	}
	if strings.Contains(out, "开始更新") || !same(GetItem(), items) {
		t.Errorf("second LoadDiff updated again: %q", out)
	}
}

// A download that is not the workbook listed, or not one the table can
// load, is not installed: the workbook, the records and the version stay,
// nothing is left in res, and one line names the entry and the reason.
func TestLoadDiffInstallsNothingBroken(t *testing.T) {
	v2 := readBytes(t, edited(t, "v2/item.xlsx"))
	random := make([]byte, 64<<10)
	for i := range random {
		random[i] = byte(i*7919 + i/251)
	}
	var endless int64 // bytes the endless body has sent
	srv := startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		switch r.URL.Path {
		case "/html/item.xlsx":
			w.Header().Set("Content-Type", "text/html")
			io.WriteString(w, "<html><body>503 Service Unavailable</body></html>")
		case "/random/item.xlsx":
			w.Write(random)
		case "/truncated/item.xlsx":
			cutShort(t, w, "HTTP/1.1 200 OK\r\nContent-Length: "+strconv.Itoa(len(v2))+"\r\n\r\n"+string(v2[:len(v2)/2]))
		case "/v2/item.xlsx":
			w.Write(v2)
		case "/dropped/item.xlsx":
			w.Write(readBytes(t, edited(t, "column_dropped.xlsx")))
		case "/declared/item.xlsx":
			w.Header().Set("Content-Length", strconv.Itoa(maxWorkbookBytes+1))
			w.WriteHeader(http.StatusOK)
		case "/endless/item.xlsx":
			chunk := make([]byte, 1<<20)
			for {
				n, err := w.Write(chunk)
				atomic.AddInt64(&endless, int64(n))
				if err != nil {
					return
				}
			}
		default:
			http.NotFound(w, r)
		}
	})
	sum := func(data []byte) string { return fmt.Sprintf("%x", md5.Sum(data)) }
	dropped := edited(t, "column_dropped.xlsx")
	// The loader's message names the workbook, not the temporary file it
	// loaded.
	workbook := filepath.Join(exeDir(t), "res", "item.xlsx")
	droppedMsg := LoadItem(dropped)
	if droppedMsg == "" {
		t.Fatal("the table loads the workbook with a changed header")
	}
	droppedMsg = regexp.QuoteMeta(strings.Replace(droppedMsg, dropped, workbook, -1))
	notZip := regexp.QuoteMeta("加载失败  item.xlsx zip: not a valid zip file " + workbook + "\n")
	tooLarge := "文件过大  item.xlsx 超过 " + strconv.Itoa(maxWorkbookBytes) + " 字节\n"
	cases := []struct {
		name, path, md5 string
		want            string // the line, as a regular expression
	}{
		{"HTML page", "html/", "md5-html", notZip},
		{"random bytes", "random/", "md5-random", notZip},
		{"truncated body", "truncated/", sum(v2), regexp.QuoteMeta("下载不完整  item.xlsx unexpected EOF\n")},
		{"wrong md5", "v2/", sum(random), regexp.QuoteMeta("md5不匹配  item.xlsx 实际 " + sum(v2) + "\n")},
		{"changed header", "dropped/", "md5-dropped", "加载失败  item\\.xlsx " + droppedMsg + "\n"},
		{"declared too large", "declared/", "md5-declared", regexp.QuoteMeta(tooLarge)},
		{"endless body", "endless/", "md5-endless", regexp.QuoteMeta(tooLarge)},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			resetVersions(t)
			SetMd5("item.xlsx", "md5-old")
			res := setUpdate(t, srv, []update{{"item.xlsx", c.path, c.md5}})
			before, names, items := readBytes(t, filepath.Join(res, "item.xlsx")), dirNames(t, res), GetItem()

			out := captureStdout(t, LoadDiff)

			if !regexp.MustCompile("^" + c.want + "$").MatchString(out) {
				t.Errorf("printed %q, want %q", out, c.want)
			}
			if !bytes.Equal(readBytes(t, filepath.Join(res, "item.xlsx")), before) {
				t.Error("the workbook changed")
			}
			if !same(GetItem(), items) {
				t.Error("the records changed")
			}
			if v := GetMd5("item.xlsx"); v != "md5-old" {
				t.Errorf("version %q, want the old one", v)
			}
			if got := dirNames(t, res); !reflect.DeepEqual(got, names) {
				t.Errorf("res holds %q, want %q", got, names)
			}
			checkStartupRecords(t)
		})
	}
	// The endless body was read up to the bound and no further; what the
	// server sent beyond it sat in the connection's buffers.
	if sent := atomic.LoadInt64(&endless); sent < maxWorkbookBytes || sent > maxWorkbookBytes+32<<20 {
		t.Errorf("the endless body sent %d bytes, want the bound of %d and the buffers' worth", sent, maxWorkbookBytes)
	}
}

// An md5 of 32 hexadecimal digits is checked whatever its case; the update
// list cannot reach the update configuration, which is no registered
// workbook.
func TestLoadDiffChecksMd5AndRegistry(t *testing.T) {
	resetVersions(t)
	v2 := readBytes(t, edited(t, "v2/item.xlsx"))
	srv := newUpdateServer(t, map[string][]byte{"/v2/item.xlsx": v2, "/v2/http.json": []byte(`{"http": "http://elsewhere.example/"}`)})
	listed := strings.ToUpper(fmt.Sprintf("%x", md5.Sum(v2)))
	res := setUpdate(t, srv, []update{{"http.json", "v2/", "md5-config"}, {"item.xlsx", "v2/", listed}})
	config := readBytes(t, filepath.Join(res, "http.json"))

	out := captureStdout(t, LoadDiff)

	if want := "未注册的配置文件  http.json\n开始更新 item.xlsx"; out != want {
		t.Errorf("printed %q, want %q", out, want)
	}
	if got := srv.seen(); !reflect.DeepEqual(got, []string{"/v2/item.xlsx"}) {
		t.Errorf("requests %q", got)
	}
	if !bytes.Equal(readBytes(t, filepath.Join(res, "http.json")), config) {
		t.Error("http.json changed")
	}
	if !bytes.Equal(readBytes(t, filepath.Join(res, "item.xlsx")), v2) || GetMd5("item.xlsx") != listed {
		t.Errorf("item.xlsx not installed: version %q", GetMd5("item.xlsx"))
	}
	checkSecondVersion(t)
}
