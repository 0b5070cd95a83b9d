package def

import (
	"net/http"
	"path/filepath"
	"reflect"
	"strings"
	"sync"
	"testing"
	"time"
)

// setUpUpdate makes res hold a workbook for every name, the server's
// address and the list of entries, each under path.
func setUpUpdate(t *testing.T, srv *updateServer, path string, names ...string) string {
	t.Helper()
	res := setUpRes(t)
	var list []*Update
	for _, name := range names {
		writeFile(t, filepath.Join(res, name), "old "+name)
		list = append(list, &Update{Name: name, Path: path, Md5: "md5-" + name})
	}
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
	writeJSON(t, filepath.Join(res, "updatelist.json"), list)
	return res
}

// A name is one segment of the download address: "#", "?" and "%" are
// escaped, and the server is asked for that name and no other.
func TestLoadDiffEscapesNames(t *testing.T) {
	resetTables()
	var mu sync.Mutex
	var uris []string
	srv := startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		mu.Lock()
		uris = append(uris, r.RequestURI)
		mu.Unlock()
		w.Write([]byte("new " + strings.TrimPrefix(r.URL.Path, "/files/")))
	})
	names := []string{"h#x.xlsx", "q?x.xlsx", "u%41.xlsx"}
	res := setUpUpdate(t, srv, "/files/", names...)

	out := captureStdout(t, LoadDiff)

	if want := "开始更新 h#x.xlsx开始更新 q?x.xlsx开始更新 u%41.xlsx"; out != want {
		t.Errorf("printed %q, want %q", out, want)
	}
	if want := []string{"/files/h%23x.xlsx", "/files/q%3Fx.xlsx", "/files/u%2541.xlsx"}; !reflect.DeepEqual(uris, want) {
		t.Errorf("requested %q, want %q", uris, want)
	}
	for _, name := range names {
		if got := readFile(t, filepath.Join(res, name)); got != "new "+name {
			t.Errorf("%s holds %q", name, got)
		}
	}
}

// slowServer sends the header of a body of 1000 bytes under /slow/, then one
// byte every 50 ms until the client goes; workbooks under /files/.
func slowServer(t *testing.T) *updateServer {
	return startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		if !strings.HasPrefix(r.URL.Path, "/slow/") {
			w.Write([]byte("new " + strings.TrimPrefix(r.URL.Path, "/files/")))
			return
		}
		w.Header().Set("Content-Length", "1000")
		w.WriteHeader(http.StatusOK)
		for {
			w.Write([]byte("x"))
			w.(http.Flusher).Flush()
			select {
			case <-r.Context().Done():
				return
			case <-time.After(50 * time.Millisecond):
			}
		}
	})
}

// setTimes sets LoadDiff's times for the test.
func setTimes(t *testing.T, whole, download time.Duration) {
	savedWhole, savedDownload := loadDiffTime, downloadTime
	loadDiffTime, downloadTime = whole, download
	t.Cleanup(func() { loadDiffTime, downloadTime = savedWhole, savedDownload })
}

// incomplete is the first line of out when it says the download of name
// broke off at its time limit; it returns the rest.
func incomplete(t *testing.T, out, name string) string {
	t.Helper()
	line, rest, _ := strings.Cut(out, "\n")
	if !strings.HasPrefix(line, "下载不完整  "+name+" ") || !strings.Contains(line, "Timeout") {
		t.Errorf("line %q, want the download of %s broken off at its time limit", line, name)
	}
	return rest
}

// A slow server holds LoadDiff up to its deadline at most: the download in
// hand breaks off then, and every entry not reached gets a line.
func TestLoadDiffDeadline(t *testing.T) {
	resetTables()
	setTimes(t, 500*time.Millisecond, time.Hour)
	srv := slowServer(t)
	res := setUpUpdate(t, srv, "/slow/", "slow1.xlsx", "slow2.xlsx", "item.xlsx")

	out := incomplete(t, captureStdout(t, LoadDiff), "slow1.xlsx")

	if want := "超时未更新  slow2.xlsx\n超时未更新  item.xlsx\n"; out != want {
		t.Errorf("then printed %q, want %q", out, want)
	}
	if got := srv.seen(); !reflect.DeepEqual(got, []string{"/slow/slow1.xlsx"}) {
		t.Errorf("requested %q", got)
	}
	for _, name := range []string{"slow1.xlsx", "slow2.xlsx", "item.xlsx"} {
		if got := readFile(t, filepath.Join(res, name)); got != "old "+name {
			t.Errorf("%s holds %q", name, got)
		}
	}
}

// Within the deadline each download keeps its own limit.
func TestLoadDiffDownloadLimit(t *testing.T) {
	resetTables()
	setTimes(t, time.Hour, 300*time.Millisecond)
	srv := slowServer(t)
	res := setUpRes(t)
	for _, name := range []string{"slow1.xlsx", "slow2.xlsx", "item.xlsx"} {
		writeFile(t, filepath.Join(res, name), "old "+name)
	}
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
	writeJSON(t, filepath.Join(res, "updatelist.json"), []*Update{
		{Name: "slow1.xlsx", Path: "/slow/", Md5: "1"}, {Name: "slow2.xlsx", Path: "/slow/", Md5: "2"},
		{Name: "item.xlsx", Path: "/files/", Md5: "3"}})

	out := incomplete(t, captureStdout(t, LoadDiff), "slow1.xlsx")
	out = incomplete(t, out, "slow2.xlsx")

	if out != "开始更新 item.xlsx" {
		t.Errorf("then printed %q, want the update of item.xlsx", out)
	}
	if got := readFile(t, filepath.Join(res, "item.xlsx")); got != "new item.xlsx" {
		t.Errorf("item.xlsx holds %q", got)
	}
}

// Texts from outside print with their control, line-end and bidirectional
// characters escaped: a name or a status line cannot clear the operator's
// line, move the cursor, colour the output or reorder the line.
func TestLoadDiffEscapesWhatItPrints(t *testing.T) {
	resetTables()
	const evil = "\x1b[2K\r\x1b[32mSuccessful completed !\x1b[0m"
	srv := startUpdateServer(t, func(w http.ResponseWriter, r *http.Request) {
		cutShort(t, w, "HTTP/1.1 503 "+evil+"\r\nContent-Length: 0\r\n\r\n")
	})
	res := setUpRes(t)
	writeFile(t, filepath.Join(res, "item.xlsx"), "old item")
	writeJSON(t, filepath.Join(res, "http.json"), HttpConfig{Http: srv.URL})
	writeJSON(t, filepath.Join(res, "updatelist.json"), []*Update{
		{Name: evil + ".xlsx", Md5: "1"},
		{Name: "right\u202eslx.exe.xlsx", Md5: "2"},
		{Name: "nul\x00and\nline\u2028.xlsx", Md5: "3"},
		{Name: "../\x1b]0;title\x07.xlsx", Md5: "4"},
		{Name: "物品\u200f.xlsx", Md5: "5"},
		{Name: "item.xlsx", Path: "/files/", Md5: "6"},
	})

	out := captureStdout(t, LoadDiff)

	want := `未注册的配置文件  \x1b[2K\r\x1b[32mSuccessful completed !\x1b[0m.xlsx` + "\n" +
		`未注册的配置文件  right\u202eslx.exe.xlsx` + "\n" +
		`未注册的配置文件  nul\x00and\nline\u2028.xlsx` + "\n" +
		`文件名不合法  ../\x1b]0;title\a.xlsx` + "\n" +
		`未注册的配置文件  物品\u200f.xlsx` + "\n" +
		`下载失败  item.xlsx 503 \x1b[2K\r\x1b[32mSuccessful completed !\x1b[0m` + "\n"
	if out != want {
		t.Errorf("printed\n%q\nwant\n%q", out, want)
	}
}
