package def

import (
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"io/ioutil"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"strconv"
	"strings"
	"archive/zip"
	"encoding/xml"
	"crypto/md5"
	"math"
	"unicode/utf8"
	"net/url"
	"sync"
	"syscall"
	"time"

	"github.com/tealeg/xlsx"
)

var (
	re_num, _ = regexp.Compile(`[\|\+\-\*\/\^\&]`)
    errInvalidInt = errors.New("int格式不正确！")
	func_map map[string][]func(string) string
)
type Update struct {
	Name string `json:"name"`
	Path string `json:"path"`
	Full string `json:"Full"`
	Md5 string `json:"md5"`
}
type HttpConfig struct {
	Http string `json:"http"`
}
func getInt(s string) (int32, error) {
	if len(s) > 1 && s[0] == '-' {
		v, err := strconv.ParseInt(s, 10, 64)
		if err != nil {
			return 0, errInvalidInt
		}
		return int32(v), nil
	}
	var v int64
	n := 0
	for i, t := range re_num.Split(s, -1) {
		if t == "" {
			return 0, errInvalidInt
		}
		x, err := strconv.ParseInt(t, 10, 64)
		if err != nil {
			return int32(v), err
		}
		if i == 0 {
			v = x
		} else {
			switch s[n] {
			case '|':
				v |= x
			case '+':
				v += x
			case '-':
				v -= x
			case '*':
				v *= x
			case '/':
				if x == 0 {
					return 0, errInvalidInt
				}
				v /= x
			case '^':
				v ^= x
			case '&':
				v &= x
			}
			n++
		}
		n += len(t)
	}
	return int32(v), nil
}

func init() {
	func_map = map[string][]func(string) string{
	}
}

func LoadAll() []string {
	msgs := []string{}
	for _, fns := range func_map {
		if msg := fns[0](""); msg != "" {
			msgs = append(msgs, msg)
		}
	}
	return msgs
}

func LoadFile(file string) string {
	if fns, ok := func_map[filepath.Base(file)]; ok {
		return fns[0](file)
	}
	return "这是一个新的配置文件，无法热加载！"
}

func LoadDiff() {
	dir, err := getCurrentPath()
	if err != nil {
		return
	}
	var config *HttpConfig
	if ok, notice := readUpdateFile(filepath.Join(dir, "res", "http.json"), &config); !ok || config == nil {
		fmt.Print(notice)
		return
	}
	var list []*Update
	ok, notice := readUpdateFile(filepath.Join(dir, "res", "updatelist.json"), &list)
	fmt.Print(notice)
	res := filepath.Join(dir, "res") + "/"
	removeStaleDownloads(res)
	if !ok {
		return
	}
	deadline := time.Now().Add(loadDiffTime)
	for _, u := range list {
		if u == nil {
			continue
		}
		left := time.Until(deadline)
		if left <= 0 {
			fmt.Print(noticeLine("超时未更新 ", u.Name))
			continue
		}
		if left > downloadTime {
			left = downloadTime
		}
		// The download, request and body together, within what is left.
		fmt.Print(updateWorkbook(&http.Client{Timeout: left}, config.Http, res, u))
	}
}

func getCurrentPath() (string, error) {
	file, err := exec.LookPath(os.Args[0])
	if err != nil {
		return "", err
	}
	path, err := filepath.Abs(file)
	if err != nil {
		return "", err
	}
	i := strings.LastIndex(path, "/")
	if i < 0 {
		i = strings.LastIndex(path, "\\")
	}
	if i < 0 {
		return "", errors.New("")
	}
	return path[:i+1], nil
}

func PathExists(path string) (bool, error) {
	_, err := os.Stat(path)
	if err == nil {
		return true, nil
	}
	if os.IsNotExist(err) {
		return false, nil
	}
	return false, err
}

func DelFile(file string) error {
	err := os.Remove(file)
	if err != nil {
		fmt.Printf("file remove Error:%s", err)
		return err
	}
	fmt.Print("file remove OK!")
	return nil
}

func LoadHttpConfig(dir string) *HttpConfig {
	data, err := ioutil.ReadFile(filepath.Join(dir, "res", "http.json"))
	if err != nil {
		return nil
	}
	var config *HttpConfig
	if err := json.Unmarshal(data, &config); err != nil {
		return nil
	}
	return config
}

func GetFiles(dir string) ([]*Update, error) {
	data, err := ioutil.ReadFile(filepath.Join(dir, "res", "updatelist.json"))
	if err != nil {
		return nil, err
	}
	var list []*Update
	json.Unmarshal(data, &list)
	return list, nil
}

func SetMd5(file string, md5 string) {
	if fns, ok := func_map[filepath.Base(file)]; ok {
		fns[1](md5)
	}
}

func GetMd5(file string) string {
	if fns, ok := func_map[filepath.Base(file)]; ok {
		return fns[2]("")
	}
	return ""
}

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

// Bounds of a reload. The Go workbook reader holds a workbook in memory many
// times its size: it grows with the zip directory, with the bytes inflated
// and above all with the elements decoded and the cells, rows and columns
// made, whatever their size in the file. A download is bounded by the file
// bound too. Its time grows with the comparisons of cells and merged ranges:
// for every cell of a sheet it looks through all of the sheet's merged
// ranges, some 20 ns a range, so 128 Mi comparisons take seconds.
const (
	maxWorkbookBytes   = 128 << 20
	maxReloadPartBytes = 64 << 20
	maxReloadUnits     = 8 << 20
	maxReloadMergeWork = 128 << 20
)

func openForReload(sf string) (*xlsx.File, error) {
	f, err := os.OpenFile(sf, os.O_RDONLY|syscall.O_NONBLOCK, 0)
	if err != nil {
		return nil, err
	}
	defer f.Close()
	info, err := f.Stat()
	if err != nil {
		return nil, err
	}
	if !info.Mode().IsRegular() {
		return nil, fmt.Errorf("配置文件不是普通文件（而是目录、管道或设备等），无法热加载，在文件%s", sf)
	}
	if info.Size() > maxWorkbookBytes {
		return nil, fmt.Errorf("配置文件过大，无法热加载，在文件%s，文件大小%d字节，上限%d字节", sf, info.Size(), maxWorkbookBytes)
	}
	z, err := zip.NewReader(f, info.Size())
	if err != nil {
		return nil, fmt.Errorf("%s %s", err, sf)
	}
	if reason := reloadTooLarge(z); reason != "" {
		return nil, fmt.Errorf("配置文件过大，无法热加载，在文件%s，%s", sf, reason)
	}
	book, err := xlsx.ReadZipReader(z)
	if err != nil {
		return nil, fmt.Errorf("%s %s", err, sf)
	}
	return book, nil
}

// reloadTooLarge says why the Go reader could not hold the workbook, or "".
// Parts are found as that reader finds them: by these names, the last entry
// of a name winning, and a sheet through the workbook's relationships or
// else its sheet id. Each listing of a sheet is read into a sheet of its own,
// so a part listed twice counts twice. A zip entry never inflates beyond the
// size its directory declares; the workbook and its relationships are
// decoded only once that size is known to fit.
func reloadTooLarge(z *zip.Reader) string {
	parts := make(map[string]*zip.File)
	sheets := make(map[string]*zip.File)
	for _, f := range z.File {
		parts[f.Name] = f
		if len(f.Name) > 17 && f.Name[0:13] == "xl/worksheets" {
			sheets[f.Name[14:len(f.Name)-4]] = f
		}
	}
	read := []*zip.File{parts["xl/sharedStrings.xml"], parts["xl/styles.xml"], parts["xl/theme/theme1.xml"],
		parts["xl/workbook.xml"], parts["xl/_rels/workbook.xml.rels"]}
	if partBytes(read) > maxReloadPartBytes {
		return fmt.Sprintf("表格内容解压后超过%d字节", maxReloadPartBytes)
	}
	read = append(read, listedSheets(parts, sheets)...)
	if partBytes(read) > maxReloadPartBytes {
		return fmt.Sprintf("表格内容解压后超过%d字节", maxReloadPartBytes)
	}
	var units, work uint64
	counted := make(map[*zip.File][2]uint64)
	for _, f := range read {
		if f == nil {
			continue
		}
		if _, ok := counted[f]; !ok {
			partU, partW := partUnits(f, maxReloadUnits-units)
			counted[f] = [2]uint64{partU, partW}
		}
		if counted[f][0] > maxReloadUnits-units {
			return fmt.Sprintf("读取时要建立的元素、单元格、行和列超过%d个", maxReloadUnits)
		}
		units += counted[f][0]
		if counted[f][1] > maxReloadMergeWork-work {
			return fmt.Sprintf("读取时要将单元格与合并区域逐一比较超过%d次（各表单元格数乘以合并区域数之和）", maxReloadMergeWork)
		}
		work += counted[f][1]
	}
	return ""
}

// partBytes is what the parts inflate to, or just past the bound once they
// pass it.
func partBytes(list []*zip.File) uint64 {
	var n uint64
	for _, f := range list {
		if f == nil || n > maxReloadPartBytes {
			continue
		}
		if f.UncompressedSize64 > maxReloadPartBytes {
			n = maxReloadPartBytes + 1
		} else {
			n += f.UncompressedSize64
		}
	}
	return n
}

func listedSheets(parts map[string]*zip.File, sheets map[string]*zip.File) []*zip.File {
	var workbook struct {
		Sheets []struct {
			SheetId string `xml:"sheetId,attr"`
			Id      string `xml:"http://schemas.openxmlformats.org/officeDocument/2006/relationships id,attr"`
		} `xml:"sheets>sheet"`
	}
	var rels struct {
		Relationships []struct {
			Id     string `xml:",attr"`
			Target string `xml:",attr"`
			Type   string `xml:",attr"`
		} `xml:"Relationship"`
	}
	if !decodePart(parts["xl/workbook.xml"], &workbook) || !decodePart(parts["xl/_rels/workbook.xml.rels"], &rels) {
		return nil
	}
	targets := make(map[string]string)
	for _, rel := range rels.Relationships {
		if strings.HasSuffix(rel.Target, ".xml") && rel.Type == "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" {
			file := rel.Target[strings.LastIndex(rel.Target, "/")+1:]
			targets[rel.Id] = strings.Replace(file, ".xml", "", 1)
		}
	}
	var listed []*zip.File
	for _, sheet := range workbook.Sheets {
		name, ok := targets[sheet.Id]
		if !ok && sheet.SheetId != "" {
			name = "sheet" + sheet.SheetId
		} else if !ok {
			name = "sheet" + sheet.Id
		}
		listed = append(listed, sheets[name])
	}
	return listed
}

func decodePart(f *zip.File, v interface{}) bool {
	if f == nil {
		return false
	}
	rc, err := f.Open()
	if err != nil {
		return false
	}
	defer rc.Close()
	return xml.NewDecoder(rc).Decode(v) == nil
}

// partUnits counts what the Go reader makes of a part, in units of about
// 128 bytes: every element it decodes; the cells of every row, which its
// span gives, or else its last cell; every row and column up to the sheet's
// extent, which the dimension, rows and cells give; the columns a column
// range sets up within the extent; and the copy of a shared formula that
// every cell using it gets. Counting stops once it passes limit, and where
// the part stops parsing, as the reader does. The second result is the
// reader's work on merged ranges: it compares every cell of a row of the
// sheet's data with every merged range of the sheet.
func partUnits(f *zip.File, limit uint64) (uint64, uint64) {
	rc, err := f.Open()
	if err != nil {
		return 0, 0
	}
	defer rc.Close()
	d := xml.NewDecoder(rc)
	// add counts k things made, k past the limit as just past it; the reader
	// cannot make a negative number of them.
	var n uint64
	add := func(k int) {
		if k > 0 && uint64(k) > limit {
			n += limit + 1
		} else if k > 0 {
			n += uint64(k)
		}
	}
	maxX, maxY := -1, -1
	span, last := -1, -1
	var ranges [][2]int
	formulas := make(map[int]int)
	shared := -1
	// The names of the open elements below the root, as far as the cells.
	var path [3]string
	depth := 0
	var cells, merges uint64
	for n <= limit {
		tok, err := d.RawToken()
		if err != nil {
			break
		}
		switch t := tok.(type) {
		case xml.CharData:
			if shared >= 0 {
				formulas[shared] += len(t)
			}
		case xml.EndElement:
			depth--
			shared = -1
			if t.Name.Local == "row" {
				if span >= 0 {
					add(span)
				} else {
					add(last + 1)
				}
				span, last = -1, -1
			}
		case xml.StartElement:
			n++
			if depth++; depth >= 2 && depth <= 4 {
				path[depth-2] = t.Name.Local
			}
			if depth == 4 && path == [3]string{"sheetData", "row", "c"} {
				cells++
			} else if depth == 3 && path[0] == "mergeCells" && path[1] == "mergeCell" {
				merges++
			}
			switch t.Name.Local {
			case "dimension":
				if ends := strings.Split(xmlAttr(t, "ref"), ":"); len(ends) == 2 {
					if x, y, err := xlsx.GetCoordsFromCellIDString(ends[1]); err == nil {
						maxX, maxY = maxOf(maxX, x), maxOf(maxY, y)
					}
				}
			case "row":
				if y, err := strconv.Atoi(strings.TrimSpace(xmlAttr(t, "r"))); err == nil {
					maxY = maxOf(maxY, y-1)
				}
				if s := xmlAttr(t, "spans"); strings.Count(s, ":") == 1 {
					span, _ = strconv.Atoi(s[strings.Index(s, ":")+1:])
					span = maxOf(span, 0)
				}
			case "c":
				if r := xmlAttr(t, "r"); r == "" {
					last++
				} else if x, y, err := xlsx.GetCoordsFromCellIDString(r); err == nil {
					maxX, maxY, last = maxOf(maxX, x), maxOf(maxY, y), maxOf(last, x)
				}
			case "col":
				lo, _ := strconv.Atoi(strings.TrimSpace(xmlAttr(t, "min")))
				hi, _ := strconv.Atoi(strings.TrimSpace(xmlAttr(t, "max")))
				ranges = append(ranges, [2]int{lo, hi})
			case "f":
				si, _ := strconv.Atoi(strings.TrimSpace(xmlAttr(t, "si")))
				if xmlAttr(t, "t") == "shared" && xmlAttr(t, "ref") != "" {
					shared, formulas[si] = si, 0
				} else if xmlAttr(t, "t") == "shared" {
					add(formulas[si] / 8)
				}
			}
		}
	}
	add(maxX + 1)
	add(maxY + 1)
	for _, r := range ranges {
		add(minOf(r[1], maxX+1) - r[0] + 1)
	}
	return n, cells * merges
}

// xmlAttr is the value of an element's last attribute of that name, in any
// namespace, as the reader takes it.
func xmlAttr(t xml.StartElement, name string) string {
	value := ""
	for _, a := range t.Attr {
		if a.Name.Local == name {
			value = a.Value
		}
	}
	return value
}

func maxOf(a, b int) int {
	if a > b {
		return a
	}
	return b
}

func minOf(a, b int) int {
	if a < b {
		return a
	}
	return b
}

// reloadTurn is a table's reload lock. A loader holds it from opening its
// workbook to publishing the records, so that two reloads of one table never
// interleave and the one that opens its workbook later publishes later.
// installs holds, by the path of a download, what LoadDiff installs while
// the loader that loaded it holds the lock.
type reloadTurn struct {
	sync.Mutex
	installs map[string]func() string
}

var (
	reloadTurnsLock sync.Mutex
	reloadTurns     = make(map[string]*reloadTurn)
)

// reloadTurnOf is the reload lock of the table registered under name.
func reloadTurnOf(name string) *reloadTurn {
	reloadTurnsLock.Lock()
	defer reloadTurnsLock.Unlock()
	turn, ok := reloadTurns[name]
	if !ok {
		turn = &reloadTurn{installs: make(map[string]func() string)}
		reloadTurns[name] = turn
	}
	return turn
}

// install runs what LoadDiff installs with the workbook at sf, if anything,
// and answers why that failed, or "". The loader calls it holding the lock,
// once every check has passed and before it publishes.
func (turn *reloadTurn) install(sf string) string {
	if install, ok := turn.installs[sf]; ok {
		return install()
	}
	return ""
}

func sheetRow(sheet *xlsx.Sheet, r int) *xlsx.Row {
	if r < len(sheet.Rows) {
		return sheet.Rows[r]
	}
	return nil
}

func cellAt(row *xlsx.Row, c int) string {
	if row == nil || c >= len(row.Cells) || row.Cells[c] == nil {
		return ""
	}
	return cellText(row.Cells[c])
}

// The cell's text with every " \t\r\n" removed, as data cells are read.
func rowText(row *xlsx.Row, c int) string {
	return strings.Replace(cellAt(row, c), " \t\r\n", "", -1)
}

// An empty cell of a bare int, bool or float column reads as its default.
func valueText(val, empty string) string {
	if val == "" {
		return empty
	}
	return val
}

func styledName(name string) string {
	parts := strings.Split(name, "_")
	for i, p := range parts {
		if p != "" && p[0] >= 'a' && p[0] <= 'z' {
			parts[i] = string(p[0]-'a'+'A') + p[1:]
		}
	}
	return strings.Join(parts, "")
}

func headerMismatch(sf string, sheet, column int, want, got string) string {
	return fmt.Sprintf(`表头与生成时不一致，请重新生成配置代码，在文件%s第%d张表第%d列，期望为："%s"，实际为："%s"`,
		sf, sheet, column, want, got)
}

// The field names ("" for an unnamed column) and the type texts of the
// named columns of a sheet must be those the table was generated from.
func checkHeader(f *xlsx.File, sf string, sheet int, fields, types []string) string {
	s := f.Sheets[sheet-1]
	names, kinds := sheetRow(s, 1), sheetRow(s, 2)
	for c := range fields {
		field := styledName(strings.Trim(cellAt(names, c), " _\t\r\n"))
		if field != fields[c] {
			return headerMismatch(sf, sheet, c+1, fields[c], field)
		}
		if field == "" {
			continue
		}
		if kind := strings.Trim(cellAt(kinds, c), " \t\r\n"); kind != types[c] {
			return headerMismatch(sf, sheet, c+1, types[c], kind)
		}
	}
	return ""
}

// The sheet that a sheet column (in `column` of the main sheet) reads must
// stand where it stood, under its styled name.
func checkSheet(f *xlsx.File, sf string, sheet, column int, name string) string {
	found := ""
	if sheet <= len(f.Sheets) {
		found = styledName(f.Sheets[sheet-1].Name)
	}
	if found != name {
		return headerMismatch(sf, sheet, column, name, found)
	}
	return ""
}

// `s` without one leading sign.
func unsigned(s string) string {
	if s != "" && (s[0] == '+' || s[0] == '-') {
		return s[1:]
	}
	return s
}

func decimalInt32(s string) (int32, bool) {
	digits := unsigned(s)
	if digits == "" || strings.Trim(digits, "0123456789") != "" {
		return 0, false
	}
	v, err := strconv.ParseInt(s, 10, 32)
	if err != nil {
		return 0, false
	}
	return int32(v), true
}

// A unique value: a decimal integer from 0 on.
func cellKey(s string) (int32, bool) {
	v, ok := decimalInt32(s)
	return v, ok && v >= 0
}

// An int or const value; empty is 0.
func cellInt(s string) (int32, bool) {
	if s == "" {
		return 0, true
	}
	if v, ok := decimalInt32(s); ok {
		return v, true
	}
	if s[0] < '0' || s[0] > '9' {
		return 0, false
	}
	v := int64(s[0] - '0')
	for i := 1; i < len(s); {
		op, j := s[i], i+1
		for j < len(s) && s[j] >= '0' && s[j] <= '9' {
			j++
		}
		t, err := strconv.ParseInt(s[i+1:j], 10, 64)
		if err != nil {
			return 0, false
		}
		switch op {
		case '|':
			v |= t
		case '+':
			v += t
		case '-':
			v -= t
		case '*':
			v *= t
		case '/':
			if t == 0 {
				return 0, false
			}
			v /= t
		case '^':
			v ^= t
		case '&':
			v &= t
		default:
			return 0, false
		}
		i = j
	}
	if v < -1<<31 || v >= 1<<31 {
		return 0, false
	}
	return int32(v), true
}

func cellFloat(s string) (float32, bool) {
	d, bad := cellTextDecimal(s)
	if bad != "" || d >= 0x1.ffffffp+127 || d <= -0x1.ffffffp+127 {
		return 0, false
	}
	v, _ := strconv.ParseFloat(strconv.FormatFloat(d, 'g', -1, 64), 32)
	if v == 0 {
		return 0, true
	}
	return float32(v), true
}

// cellText is the display text of a cell by the generator's rules, so that a
// reload reads every cell as generation read it: texts and error codes as
// stored, stored numbers and booleans through the cell's number format.
func cellText(c *xlsx.Cell) string {
	v := c.Value
	if v == "" {
		return ""
	}
	if t := c.Type(); t != xlsx.CellTypeNumeric && t != xlsx.CellTypeBool {
		return v
	}
	kind := cellTextKind(c.NumFmt)
	if kind == "" {
		return v
	}
	f, bad := cellTextDecimal(v)
	if bad != "" {
		return bad
	}
	paren := kind == "paren-integer" || kind == "paren-fixed2"
	neg := paren && f < 0
	if neg {
		f = -f
	}
	var s string
	switch kind {
	case "date":
		if d, ok := cellTextDate(c.NumFmt, f, cellTextDate1904(c)); ok {
			return d
		}
		return v
	case "integer", "paren-integer":
		if w := math.Trunc(f); math.Abs(w) < 9.2e18 {
			s = strconv.FormatInt(int64(w), 10)
		} else {
			s = strconv.FormatFloat(w, 'f', 0, 64)
		}
	case "fixed2", "paren-fixed2":
		s = strconv.FormatFloat(f, 'f', 2, 64)
	case "percent", "percent2":
		if math.IsInf(f*100, 0) {
			return v
		}
		if kind == "percent" {
			return strconv.FormatFloat(f*100, 'f', 0, 64) + "%"
		}
		return strconv.FormatFloat(f*100, 'f', 2, 64) + "%"
	default:
		return strconv.FormatFloat(f, 'e', 6, 64)
	}
	if neg {
		return "(" + s + ")"
	}
	return s
}

// cellTextKind classifies a number format code, ASCII case ignored: a date
// and time format, one of the numeric formats, or "" for the stored value.
func cellTextKind(code string) string {
	b := []byte(code)
	for i, ch := range b {
		if 'A' <= ch && ch <= 'Z' {
			b[i] = ch + 'a' - 'A'
		}
	}
	lower := string(b)
	for _, marker := range []string{"yy", "hh", "am", "pm", "ss", "mm", ":"} {
		if strings.Contains(lower, marker) {
			return "date"
		}
	}
	switch lower {
	case "0", "#,##0":
		return "integer"
	case "0.00", "#,##0.00":
		return "fixed2"
	case "0%":
		return "percent"
	case "0.00%":
		return "percent2"
	case "0.00e+00", "##0.0e+0":
		return "scientific"
	case "#,##0 ;(#,##0)", "#,##0 ;[red](#,##0)":
		return "paren-integer"
	case "#,##0.00;(#,##0.00)", "#,##0.00;[red](#,##0.00)":
		return "paren-fixed2"
	}
	return ""
}

// cellTextDecimal reads a decimal number (sign, digits with an optional
// point, optional exponent; no infinities, no hexadecimal), or gives the
// number conversion's error text.
func cellTextDecimal(s string) (float64, string) {
	i, digits := 0, 0
	if i < len(s) && (s[i] == '+' || s[i] == '-') {
		i++
	}
	for ; i < len(s) && '0' <= s[i] && s[i] <= '9'; i++ {
		digits++
	}
	if i < len(s) && s[i] == '.' {
		for i++; i < len(s) && '0' <= s[i] && s[i] <= '9'; i++ {
			digits++
		}
	}
	ok := digits > 0
	if ok && i < len(s) && (s[i] == 'e' || s[i] == 'E') {
		i++
		if i < len(s) && (s[i] == '+' || s[i] == '-') {
			i++
		}
		exponent := 0
		for ; i < len(s) && '0' <= s[i] && s[i] <= '9'; i++ {
			exponent++
		}
		ok = exponent > 0
	}
	if !ok || i != len(s) {
		return 0, "strconv.ParseFloat: parsing " + cellTextQuote(s) + ": invalid syntax"
	}
	f, err := strconv.ParseFloat(s, 64)
	if err != nil {
		return 0, "strconv.ParseFloat: parsing " + cellTextQuote(s) + ": value out of range"
	}
	return f, ""
}

// cellTextQuote quotes s as strconv.Quote does for printable text: valid
// UTF-8 as it is, control characters and invalid bytes escaped.
func cellTextQuote(s string) string {
	const hex = "0123456789abcdef"
	b := []byte{'"'}
	for i := 0; i < len(s); {
		c := s[i]
		switch {
		case c == '"' || c == '\\':
			b = append(b, '\\', c)
		case c >= 0x20 && c < 0x7f:
			b = append(b, c)
		case c < 0x80:
			if j := strings.IndexByte("\a\b\f\n\r\t\v", c); j >= 0 {
				b = append(b, '\\', "abfnrtv"[j])
			} else {
				b = append(b, '\\', 'x', hex[c>>4], hex[c&15])
			}
		default:
			r, n := utf8.DecodeRuneInString(s[i:])
			if r == utf8.RuneError && n == 1 {
				b = append(b, '\\', 'x', hex[c>>4], hex[c&15])
			} else {
				b = append(b, s[i:i+n]...)
				i += n
				continue
			}
		}
		i++
	}
	return string(append(b, '"'))
}

// cellTextDate1904 tells the workbook's date system, which the workbook
// reader keeps in each cell without showing it: a copy of the cell shows
// serial 1462 as a year, 1904 in the 1900 system and 1908 in the 1904 one.
func cellTextDate1904(c *xlsx.Cell) bool {
	probe := *c
	probe.SetFloat(1462)
	probe.NumFmt = "yyyy"
	year, _ := probe.FormattedValue()
	return year == "1908"
}

// cellTextDate writes serial (days since the workbook's epoch, the fraction
// the time of day) with the date and time tokens of the format's first
// section, as the generator does; false when it is no date Excel can show.
func cellTextDate(code string, serial float64, date1904 bool) (string, bool) {
	type token struct {
		kind  byte // L literal; y Y year; m M b B l month; d D a A day; h H hour; n N minute; s S second; f fraction; j k q elapsed h m s; p P am/pm a/p
		width int
		lower bool
		text  string
	}
	low := func(c byte) byte {
		if 'A' <= c && c <= 'Z' {
			return c + 'a' - 'A'
		}
		return c
	}
	run := func(s string, at int, letter byte) int {
		n := 0
		for at+n < len(s) && low(s[at+n]) == letter {
			n++
		}
		return n
	}
	prefix := func(at int, p string) bool {
		if len(code)-at < len(p) {
			return false
		}
		for i := 0; i < len(p); i++ {
			if low(code[at+i]) != p[i] {
				return false
			}
		}
		return true
	}
	var tokens []token
	twelve, fractionDigits := false, 0
	add := func(kind byte, width int) { tokens = append(tokens, token{kind: kind, width: width}) }
	literal := func(s string) {
		if n := len(tokens); s != "" && n > 0 && tokens[n-1].kind == 'L' {
			tokens[n-1].text += s
		} else if s != "" {
			tokens = append(tokens, token{kind: 'L', text: s})
		}
	}
	pick := func(n int, kinds string) byte {
		if n > len(kinds) {
			n = len(kinds)
		}
		return kinds[n-1]
	}
	for i := 0; i < len(code); {
		c := code[i]
		l := low(c)
		switch {
		case c == ';':
			i = len(code)
		case c == '"':
			end := strings.IndexByte(code[i+1:], '"')
			if end < 0 {
				end = len(code)
			} else {
				end += i + 1
			}
			literal(code[i+1 : end])
			i = end + 1
		case c == '\\':
			if i+1 < len(code) {
				literal(code[i+1 : i+2])
			}
			i += 2
		case c == '_' || c == '*':
			i += 2
		case c == '[':
			end := strings.IndexByte(code[i:], ']')
			if end < 0 {
				end = len(code)
			} else {
				end += i
			}
			inside := code[i+1 : end]
			if inside != "" {
				unit := low(inside[0])
				if run(inside, 0, unit) == len(inside) && (unit == 'h' || unit == 'm' || unit == 's') {
					w := len(inside)
					if w > 2 {
						w = 2
					}
					add("jkq"[strings.IndexByte("hms", unit)], w)
				}
			}
			i = end + 1
		case prefix(i, "am/pm"):
			add('p', 0)
			twelve = true
			i += 5
		case prefix(i, "a/p"):
			add('P', 0)
			tokens[len(tokens)-1].lower = c == 'a'
			twelve = true
			i += 3
		case l == 'y':
			n := run(code, i, 'y')
			add(pick(n, "yyYY"), 0)
			i += n
		case l == 'm':
			n := run(code, i, 'm')
			add(pick(n, "mMbBl"), 0)
			i += n
		case l == 'd':
			n := run(code, i, 'd')
			add(pick(n, "dDaA"), 0)
			i += n
		case l == 'h':
			n := run(code, i, 'h')
			add(pick(n, "hH"), 0)
			i += n
		case l == 's':
			n := run(code, i, 's')
			add(pick(n, "sS"), 0)
			i += n
			if i+1 < len(code) && code[i] == '.' && code[i+1] == '0' {
				digits := run(code, i+1, '0')
				w := digits
				if w > 3 {
					w = 3
				}
				add('f', w)
				if w > fractionDigits {
					fractionDigits = w
				}
				i += 1 + digits
			}
		default:
			literal(code[i : i+1])
			i++
		}
	}
	// m and mm are minutes right after an hour or right before a second,
	// literals between them not counting.
	for i := range tokens {
		if k := tokens[i].kind; k != 'm' && k != 'M' {
			continue
		}
		minute := false
		for j := i - 1; j >= 0; j-- {
			if tokens[j].kind != 'L' {
				minute = strings.IndexByte("hHj", tokens[j].kind) >= 0
				break
			}
		}
		for j := i + 1; !minute && j < len(tokens); j++ {
			if k := tokens[j].kind; k != 'L' && k != 'f' {
				minute = strings.IndexByte("sSq", k) >= 0
				break
			}
		}
		if minute {
			tokens[i].kind += 'n' - 'm' // m -> n, M -> N
		}
	}

	if !(serial >= 0) {
		return "", false
	}
	wholePart := math.Floor(serial)
	last := 2958465.0 // 31 December 9999 in the 1900 system
	if date1904 {
		last -= 1462
	}
	if wholePart > last {
		return "", false
	}
	whole := int64(wholePart)
	scale := int64([]int{1, 10, 100, 1000}[fractionDigits])
	units := int64(math.Round((serial - wholePart) * 86400.0 * float64(scale)))
	if units >= 86400*scale {
		whole++
		units -= 86400 * scale
	}
	civil := func(z int64) (int64, int64, int64) {
		z += 719468
		era := z / 146097
		if z < 0 {
			era = (z - 146096) / 146097
		}
		doe := z - era*146097
		yoe := (doe - doe/1460 + doe/36524 - doe/146096) / 365
		doy := doe - (365*yoe + yoe/4 - yoe/100)
		mp := (5*doy + 2) / 153
		day := doy - (153*mp+2)/5 + 1
		month := mp + 3
		if mp >= 10 {
			month = mp - 9
		}
		year := yoe + era*400
		if month <= 2 {
			year++
		}
		return year, month, day
	}
	var year, month, day int64
	switch {
	case date1904:
		year, month, day = civil(whole - 24107)
	case whole == 0:
		year, month, day = 1900, 1, 0
	case whole == 60:
		year, month, day = 1900, 2, 29
	case whole < 60:
		year, month, day = civil(whole - 25568)
	default:
		year, month, day = civil(whole - 25569)
	}
	weekday := whole + 6
	if date1904 {
		weekday = whole + 5
	}
	weekday %= 7
	seconds := units / scale
	fraction := units % scale
	hour := seconds / 3600
	shown := hour
	if twelve {
		if shown = hour % 12; shown == 0 {
			shown = 12
		}
	}
	elapsed := whole*86400 + seconds
	months := []string{"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"}
	weekdays := []string{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}
	var b strings.Builder
	num := func(v int64, width int) {
		s := strconv.FormatInt(v, 10)
		for i := len(s); i < width; i++ {
			b.WriteByte('0')
		}
		b.WriteString(s)
	}
	for _, t := range tokens {
		switch t.kind {
		case 'L':
			b.WriteString(t.text)
		case 'y':
			num(year%100, 2)
		case 'Y':
			num(year, 4)
		case 'm':
			num(month, 1)
		case 'M':
			num(month, 2)
		case 'b':
			b.WriteString(months[month-1][:3])
		case 'B':
			b.WriteString(months[month-1])
		case 'l':
			b.WriteByte(months[month-1][0])
		case 'd':
			num(day, 1)
		case 'D':
			num(day, 2)
		case 'a':
			b.WriteString(weekdays[weekday][:3])
		case 'A':
			b.WriteString(weekdays[weekday])
		case 'h':
			num(shown, 1)
		case 'H':
			num(shown, 2)
		case 'n':
			num(seconds/60%60, 1)
		case 'N':
			num(seconds/60%60, 2)
		case 's':
			num(seconds%60, 1)
		case 'S':
			num(seconds%60, 2)
		case 'f':
			v := fraction
			for d := fractionDigits; d > t.width; d-- {
				v /= 10
			}
			b.WriteByte('.')
			num(v, t.width)
		case 'j':
			num(elapsed/3600, t.width)
		case 'k':
			num(elapsed/60, t.width)
		case 'q':
			num(elapsed, t.width)
		case 'p', 'P':
			s := "PM"
			if hour < 12 {
				s = "AM"
			}
			if t.kind == 'P' {
				s = s[:1]
				if t.lower {
					s = strings.ToLower(s)
				}
			}
			b.WriteString(s)
		}
	}
	return b.String(), true
}
