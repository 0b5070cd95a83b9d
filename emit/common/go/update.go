// The part of def/common.go that updates one listed workbook for LoadDiff:
// nothing broken, unlisted or unregistered is installed, and every entry not
// installed gets a line naming it and the reason.

package def

import (
	"crypto/md5"
	"encoding/json"
	"fmt"
	"io"
	//lint:ignore SA1019 the head of common.go imports io/ioutil, as servers know it.
	"io/ioutil"
	"net/http"
	"net/url"
	"os"
	"path/filepath"
	"strconv"
	"strings"
	"time"
	"unicode/utf8"
)

// updateWorkbook brings one listed workbook to its listed version and
// answers what to print: the notice that says why not, or that it is
// updated. Only a registered workbook that is there already is updated, and
// only when its version differs, so an unchanged one costs no request. The
// download goes to a temporary file beside the workbook, which the table's
// loader must load before it replaces the workbook: a failed update leaves
// the workbook, the table's records and its version as they were.
func updateWorkbook(client *http.Client, base string, res string, u *Update) string {
	if u.Name == "" || u.Name == "." || u.Name == ".." || strings.ContainsAny(u.Name, "/\\") {
		return noticeLine("文件名不合法 ", u.Name)
	}
	fns, ok := func_map[u.Name]
	if !ok {
		return noticeLine("未注册的配置文件 ", u.Name)
	}
	file := res + u.Name
	if ok, _ := PathExists(file); !ok {
		return noticeLine("文件不存在 ", u.Name)
	}
	if u.Md5 == GetMd5(file) {
		return noticeLine("md5一致 ", u.Name)
	}
	info, err := os.Stat(file)
	if err != nil || !info.Mode().IsRegular() {
		return noticeLine("删除失败 ", u.Name)
	}
	// The name as one segment of the address: "#", "?" and "%" are its own.
	tmp, notice := downloadWorkbook(client, base+u.Path+url.PathEscape(u.Name), file, u)
	if notice != "" {
		return notice
	}
	defer os.Remove(tmp)
	os.Chmod(tmp, info.Mode().Perm())
	if notice := installDownload(fns[0], tmp, file, u); notice != "" {
		return notice
	}
	return "开始更新 " + printable(u.Name)
}

// installDownload loads the download at tmp with the table's loader and,
// while the loader still holds the table's reload lock, puts it in file's
// place and records its version. A reload of the table that starts
// meanwhile waits and then reads the new workbook, so it cannot publish the
// old one over the new. It answers the notice that says why the download is
// not installed, or ""; the loader's message names the workbook, not tmp.
/*
The loader of a generated table runs the install while it holds the
table's reload lock (reloadTurn), after every check and before it
publishes the records.
*/
func installDownload(load func(string) string, tmp string, file string, u *Update) string {
	turn := reloadTurnOf(u.Name)
	installed, renamed := false, false
	install := func() string {
		installed = true
		if err := os.Rename(tmp, file); err != nil {
			return err.Error()
		}
		renamed = true
		SetMd5(file, u.Md5)
		return ""
	}
	turn.Lock()
	turn.installs[tmp] = install
	turn.Unlock()
	msg := load(tmp)
	turn.Lock()
	delete(turn.installs, tmp)
	if msg == "" && !installed {
		// A loader that does not run the install itself.
		msg = install()
	}
	turn.Unlock()
	if renamed {
		return ""
	}
	if installed {
		return noticeLine("删除失败 ", u.Name)
	}
	return noticeLine("加载失败 ", u.Name, strings.Replace(msg, tmp, file, -1))
}

// downloadWorkbook fetches url into a temporary file beside file and
// answers its path, or the notice that says why not.
func downloadWorkbook(client *http.Client, url string, file string, u *Update) (string, string) {
	resp, err := client.Get(url)
	if err != nil {
		return "", noticeLine("下载失败 ", u.Name, err)
	}
	defer resp.Body.Close()
	if resp.StatusCode != http.StatusOK {
		return "", noticeLine("下载失败 ", u.Name, resp.Status)
	}
	if resp.ContentLength > maxWorkbookBytes {
		return "", noticeLine("文件过大 ", u.Name, "超过", maxWorkbookBytes, "字节")
	}
	tmp, err := ioutil.TempFile(filepath.Dir(file), "."+u.Name+".*.tmp")
	if err != nil {
		return "", noticeLine("创建新文件失败 ", u.Name)
	}
	notice := copyDownload(tmp, resp, u)
	if err := tmp.Close(); err != nil && notice == "" {
		notice = noticeLine("创建新文件失败 ", u.Name)
	}
	if notice != "" {
		os.Remove(tmp.Name())
		return "", notice
	}
	return tmp.Name(), ""
}

// copyDownload copies the response body into tmp and answers why it is not
// the workbook listed, or "". The body must be complete and within the
// workbook bound; the listed md5, when it is one (32 hexadecimal digits;
// other version texts are labels), must be the body's.
func copyDownload(tmp *os.File, resp *http.Response, u *Update) string {
	sum := md5.New()
	buf := make([]byte, 64<<10)
	var n int64
	for {
		k, err := resp.Body.Read(buf)
		if n += int64(k); n > maxWorkbookBytes {
			return noticeLine("文件过大 ", u.Name, "超过", maxWorkbookBytes, "字节")
		}
		if _, err := tmp.Write(buf[:k]); err != nil {
			return noticeLine("创建新文件失败 ", u.Name)
		}
		sum.Write(buf[:k])
		if err == io.EOF {
			break
		}
		if err != nil {
			return noticeLine("下载不完整 ", u.Name, err)
		}
	}
	if resp.ContentLength >= 0 && n != resp.ContentLength {
		return noticeLine("下载不完整 ", u.Name, n, "/", resp.ContentLength, "字节")
	}
	got := fmt.Sprintf("%x", sum.Sum(nil))
	if len(u.Md5) == 32 && strings.Trim(u.Md5, "0123456789abcdefABCDEF") == "" && !strings.EqualFold(got, u.Md5) {
		return noticeLine("md5不匹配 ", u.Name, "实际", got)
	}
	if err := tmp.Sync(); err != nil {
		return noticeLine("创建新文件失败 ", u.Name)
	}
	return ""
}

// removeStaleDownloads removes what downloads broken off with the server
// left in res: the temporary files named after a registered workbook.
func removeStaleDownloads(res string) {
	infos, err := ioutil.ReadDir(res)
	if err != nil {
		return
	}
	for _, info := range infos {
		name := info.Name()
		for key := range func_map {
			digits := strings.TrimSuffix(strings.TrimPrefix(name, "."+key+"."), ".tmp")
			if info.Mode().IsRegular() && len(digits) > 0 && len(name) == len(key)+len(digits)+6 && strings.Trim(digits, "0123456789") == "" {
				os.Remove(res + name)
			}
		}
	}
}

// The time one LoadDiff may take, and one download within it, request and
// body together.
var (
	loadDiffTime = 5 * time.Minute
	downloadTime = 2 * time.Minute
)

// readUpdateFile decodes the JSON file at path into v. A file that is not
// there answers false and no notice: there is no update; one that does not
// decode answers false and the line that names it and why.
func readUpdateFile(path string, v interface{}) (bool, string) {
	data, err := ioutil.ReadFile(path)
	if err != nil {
		return false, ""
	}
	if err := json.Unmarshal(data, v); err != nil {
		return false, noticeLine("更新配置解析失败 ", path, err)
	}
	return true, ""
}

// noticeLine is the line fmt.Sprintln makes of the texts, made printable:
// names, status lines, errors and loader messages come from the update
// server, its files and its downloads.
func noticeLine(texts ...interface{}) string {
	line := fmt.Sprintln(texts...)
	return printable(line[:len(line)-1]) + "\n"
}

// printable is s with every character that does not print (control
// characters, NUL, line ends, bidirectional and other format characters)
// and every byte that is not UTF-8 written as a Go escape (\x1b, \u202e,
// \n), so that a text from outside cannot move the cursor, clear or colour
// the line or reorder what follows. Other text, Chinese included, stays.
func printable(s string) string {
	var b strings.Builder
	for len(s) > 0 {
		r, n := utf8.DecodeRuneInString(s)
		if r == utf8.RuneError && n == 1 {
			fmt.Fprintf(&b, "\\x%02x", s[0])
		} else if strconv.IsPrint(r) {
			b.WriteString(s[:n])
		} else {
			quoted := strconv.QuoteRune(r)
			b.WriteString(quoted[1 : len(quoted)-1])
		}
		s = s[n:]
	}
	return b.String()
}
