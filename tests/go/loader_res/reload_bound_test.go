package def

import (
	"archive/zip"
	"bufio"
	"fmt"
	"io"
	"os"
	"path/filepath"
	"strconv"
	"strings"
	"testing"
)

const (
	tooLargeFile  = "配置文件过大，无法热加载，在文件%s，文件大小%d字节，上限%d字节"
	tooLargeParts = "配置文件过大，无法热加载，在文件%s，表格内容解压后超过%d字节"
	tooManyUnits  = "配置文件过大，无法热加载，在文件%s，读取时要建立的元素、单元格、行和列超过%d个"
	headerChanged = "表头与生成时不一致，请重新生成配置代码，在文件%s第%d张表第%d列，期望为：\"%s\"，实际为：\"%s\""
)

// writeRawWorkbook writes a workbook whose workbook part lists `listings`
// sheets, all of them the one worksheet part that sheet writes, and a shared
// strings part when sharedStrings is not nil.
func writeRawWorkbook(t *testing.T, path string, listings int, sheet, sharedStrings func(w *bufio.Writer)) {
	t.Helper()
	if err := os.MkdirAll(filepath.Dir(path), 0755); err != nil {
		t.Fatal(err)
	}
	f, err := os.Create(path)
	if err != nil {
		t.Fatal(err)
	}
	defer f.Close()
	z := zip.NewWriter(f)
	var list strings.Builder
	for i := 1; i <= listings; i++ {
		fmt.Fprintf(&list, `<sheet name="s%d" sheetId="%d" r:id="rId1"/>`, i, i)
	}
	parts := []struct{ name, data string }{
		{"[Content_Types].xml", `<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
			`<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>`},
		{"_rels/.rels", `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
			`<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>`},
		{"xl/workbook.xml", `<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ` +
			`xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>` + list.String() + `</sheets></workbook>`},
		{"xl/_rels/workbook.xml.rels", `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
			`<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>`},
	}
	for _, p := range parts {
		w, err := z.Create(p.name)
		if err != nil {
			t.Fatal(err)
		}
		io.WriteString(w, p.data)
	}
	writePart := func(name, open string, content func(w *bufio.Writer), end string) {
		w, err := z.Create(name)
		if err != nil {
			t.Fatal(err)
		}
		b := bufio.NewWriterSize(w, 1<<20)
		b.WriteString(`<?xml version="1.0" encoding="UTF-8"?>` + open)
		content(b)
		b.WriteString(end)
		if err := b.Flush(); err != nil {
			t.Fatal(err)
		}
	}
	writePart("xl/worksheets/sheet1.xml", `<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">`, sheet, `</worksheet>`)
	if sharedStrings != nil {
		writePart("xl/sharedStrings.xml", `<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">`, sharedStrings, `</sst>`)
	}
	if err := z.Close(); err != nil {
		t.Fatal(err)
	}
}

// repeated writes head, then body n times, then tail.
func repeated(head, body string, n int, tail string) func(w *bufio.Writer) {
	return func(w *bufio.Writer) {
		w.WriteString(head)
		for i := 0; i < n; i++ {
			w.WriteString(body)
		}
		w.WriteString(tail)
	}
}

func columnName(c int) string {
	name := ""
	for c++; c > 0; c = (c - 1) / 26 {
		name = string(rune('A'+(c-1)%26)) + name
	}
	return name
}

// denseRows writes rows × columns cells holding small numbers, each cell
// with its reference.
func denseRows(rows, columns int) func(w *bufio.Writer) {
	return func(w *bufio.Writer) {
		names := make([]string, columns)
		for c := range names {
			names[c] = columnName(c)
		}
		w.WriteString(`<sheetData>`)
		for r := 1; r <= rows; r++ {
			row := strconv.Itoa(r)
			w.WriteString(`<row r="` + row + `">`)
			for c, name := range names {
				w.WriteString(`<c r="` + name + row + `"><v>` + strconv.Itoa(c%10) + `</v></c>`)
			}
			w.WriteString(`</row>`)
		}
		w.WriteString(`</sheetData>`)
	}
}

// packedRows writes rows × columns cells as tightly as the Go reader
// accepts them: the extent in the dimension, cells and rows in order
// without references.
func packedRows(rows, columns int) func(w *bufio.Writer) {
	return func(w *bufio.Writer) {
		values := make([]string, 100)
		for i := range values {
			values[i] = `<c><v>` + strconv.Itoa(i) + `</v></c>`
		}
		w.WriteString(`<dimension ref="A1:` + columnName(columns-1) + strconv.Itoa(rows) + `"/><sheetData>`)
		for r := 1; r <= rows; r++ {
			w.WriteString(`<row>`)
			for c := 0; c < columns; c++ {
				w.WriteString(values[(r*c)%100])
			}
			w.WriteString(`</row>`)
		}
		w.WriteString(`</sheetData>`)
	}
}

// A workbook too large for the Go reader is refused before the reader opens
// it, by LoadFile, by the loader and by LoadAll alike; the records stay and
// the next reload of a workbook of normal size works.
func TestReloadBound(t *testing.T) {
	defer reloadInputs(t)
	reloadInputs(t)
	dir := t.TempDir()

	// 4096 × 4096 cells: 16.8 million, some 3 MB compressed. The same shape
	// of 64 × 64 cells is read, and fails the column count.
	dense := filepath.Join(dir, "dense", "item.xlsx")
	writeRawWorkbook(t, dense, 1, packedRows(4096, 4096), nil)
	small := filepath.Join(dir, "small", "item.xlsx")
	writeRawWorkbook(t, small, 1, packedRows(64, 64), nil)
	// One sheet of about 1 MiB, listed 70 times: each listing is read on its
	// own. Listed once, it passes the bound and fails the column count.
	listed := filepath.Join(dir, "listed", "item.xlsx")
	writeRawWorkbook(t, listed, 70, denseRows(1000, 50), nil)
	once := filepath.Join(dir, "once", "item.xlsx")
	writeRawWorkbook(t, once, 1, denseRows(1000, 50), nil)
	// A file beyond the file bound, sparse, so that the test writes nothing.
	huge := filepath.Join(dir, "huge", "item.xlsx")
	os.Mkdir(filepath.Dir(huge), 0755)
	if f, err := os.Create(huge); err != nil {
		t.Fatal(err)
	} else {
		f.Truncate(maxWorkbookBytes + 1)
		f.Close()
	}

	if info, err := os.Stat(dense); err != nil || info.Size() > 3500000 {
		t.Fatalf("the dense workbook is not small: %v %v", info.Size(), err)
	}
	cases := []struct {
		name string
		load func() string
		want string
	}{
		{"dense by LoadFile", func() string { return LoadFile(dense) }, fmt.Sprintf(tooLargeParts, dense, maxReloadPartBytes)},
		{"dense by the loader", func() string { return LoadItem(dense) }, fmt.Sprintf(tooLargeParts, dense, maxReloadPartBytes)},
		{"small of the same shape", func() string { return LoadItem(small) }, fmt.Sprintf(headerChanged, small, 1, 1, "Id", "0")},
		{"sheet listed 70 times", func() string { return LoadItem(listed) }, fmt.Sprintf(tooLargeParts, listed, maxReloadPartBytes)},
		{"sheet listed once", func() string { return LoadItem(once) },
			fmt.Sprintf(headerChanged, once, 1, 1, "Id", "0")},
		{"file beyond the bound", func() string { return LoadFile(huge) }, fmt.Sprintf(tooLargeFile, huge, maxWorkbookBytes+1, maxWorkbookBytes)},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			items, shops, notices := GetItem(), GetShop(), GetNotice()
			if msg := c.load(); msg != c.want {
				t.Errorf("message\n got %q\nwant %q", msg, c.want)
			}
			if !same(GetItem(), items) || !same(GetShop(), shops) || !same(GetNotice(), notices) {
				t.Error("a refused reload replaced a collection")
			}
			checkStartupRecords(t)
		})
	}

	// The same refusal from the default location, through LoadAll.
	res := setUpRes(t)
	for _, l := range loaders {
		copyFile(t, input(t, l.name), filepath.Join(res, l.name))
	}
	copyFile(t, dense, filepath.Join(res, "item.xlsx"))
	msgs := LoadAll()
	if want := fmt.Sprintf(tooLargeParts, filepath.Join(res, "item.xlsx"), maxReloadPartBytes); len(msgs) != 1 || msgs[0] != want {
		t.Errorf("LoadAll() = %q, want [%q]", msgs, want)
	}
	if msg := LoadItem(input(t, "item.xlsx")); msg != "" {
		t.Errorf("a workbook of normal size after the refusals: %s", msg)
	}
	checkStartupRecords(t)
}

// Workbooks of a few bytes per cell or row, or none at all, that the Go
// reader would make n cells, rows, columns or elements of. With 9 million,
// beyond the bound of 8 Mi, each is refused for that count, not for its
// bytes, and the records stay; with 90 thousand the reader reads it.
func TestReloadBoundCountsWhatTheReaderMakes(t *testing.T) {
	defer reloadInputs(t)
	n := func(k int) string { return strconv.Itoa(k) }
	row := func(k int) string { return `<row r="` + n(k) + `"/>` }
	formula := `<row r="1"><c r="A1"><f t="shared" ref="A1:A2" si="0">` + strings.Repeat("A1+", 2666) + `A1</f></c></row>`
	cases := []struct {
		name  string
		sheet func(k int) func(w *bufio.Writer)
	}{
		{"cells of row spans", func(k int) func(w *bufio.Writer) {
			return repeated(`<dimension ref="A1:XFD`+n(k/16384)+`"/><sheetData>`, `<row spans="1:16384"/>`, k/16384, `</sheetData>`)
		}},
		{"rows of the dimension", func(k int) func(w *bufio.Writer) {
			return repeated(`<dimension ref="A1:A`+n(k)+`"/><sheetData>`, ``, 0, `</sheetData>`)
		}},
		{"rows before a cell", func(k int) func(w *bufio.Writer) {
			return repeated(`<sheetData>`, `<row><c r="A`+n(k)+`"/></row>`, 1, `</sheetData>`)
		}},
		{"rows before a row", func(k int) func(w *bufio.Writer) { return repeated(`<sheetData>`, row(k), 1, `</sheetData>`) }},
		{"cells before a cell", func(k int) func(w *bufio.Writer) {
			return repeated(`<dimension ref="A1:A1"/><sheetData>`, `<row><c r="A1"/><c r="`+columnName(k)+`1"/></row>`, 1, `</sheetData>`)
		}},
		{"columns of column ranges", func(k int) func(w *bufio.Writer) {
			return repeated(`<dimension ref="A1:XFD1"/><cols>`, `<col min="1" max="16384"/>`, k/16384, `</cols><sheetData/>`)
		}},
		{"copies of a shared formula", func(k int) func(w *bufio.Writer) {
			return repeated(`<sheetData>`+formula, `<row><c r="A2"><f t="shared" si="0"/></c></row>`, k/1000, `</sheetData>`)
		}},
		{"elements", func(k int) func(w *bufio.Writer) {
			return repeated(`<sheetData><row>`, `<x/>`, k, `</row></sheetData>`)
		}},
	}
	dir := t.TempDir()
	for i, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			items := GetItem()
			p := filepath.Join(dir, n(i), "large", "item.xlsx")
			writeRawWorkbook(t, p, 1, c.sheet(9000000), nil)
			if msg, want := LoadItem(p), fmt.Sprintf(tooManyUnits, p, maxReloadUnits); msg != want {
				t.Errorf("message\n got %q\nwant %q", msg, want)
			}
			if !same(GetItem(), items) {
				t.Error("a refused reload replaced the collection")
			}
			p = filepath.Join(dir, n(i), "small", "item.xlsx")
			writeRawWorkbook(t, p, 1, c.sheet(90000), nil)
			if msg := LoadItem(p); strings.HasPrefix(msg, "配置文件过大") {
				t.Errorf("one percent of it is refused: %s", msg)
			}
		})
	}
	t.Run("shared strings", func(t *testing.T) {
		for _, k := range []int{9000000, 90000} {
			p := filepath.Join(dir, "strings", n(k), "item.xlsx")
			writeRawWorkbook(t, p, 1, repeated(`<sheetData/>`, ``, 0, ``), repeated(``, `<si/>`, k, ``))
			if msg := LoadItem(p); (k > maxReloadUnits) != (msg == fmt.Sprintf(tooManyUnits, p, maxReloadUnits)) {
				t.Errorf("%d shared strings: message %q", k, msg)
			}
		}
	})
}

const tooManyMerges = "配置文件过大，无法热加载，在文件%s，读取时要将单元格与合并区域逐一比较超过%d次（各表单元格数乘以合并区域数之和）"

// mergedRows writes rows × columns cells and then merges merged ranges of
// two cells each below them, which hold no value.
func mergedRows(rows, columns, merges int) func(w *bufio.Writer) {
	return func(w *bufio.Writer) {
		denseRows(rows, columns)(w)
		w.WriteString(`<mergeCells count="` + strconv.Itoa(merges) + `">`)
		for i := 0; i < merges; i++ {
			r := strconv.Itoa(rows + 10 + i)
			w.WriteString(`<mergeCell ref="A` + r + `:B` + r + `"/>`)
		}
		w.WriteString(`</mergeCells>`)
	}
}

// The Go reader compares every cell of a sheet with every merged range of
// the sheet (about 20 ns each): a workbook whose sheets make more than the
// bound of comparisons, summed over the sheets read, is refused before the
// reader opens it, instead of a reload of many seconds. 128 × 128 cells and
// 8192 ranges make exactly the bound.
func TestReloadBoundOfMergedRanges(t *testing.T) {
	defer reloadInputs(t)
	dir := t.TempDir()
	write := func(name string, listings, merges int) string {
		p := filepath.Join(dir, name, "item.xlsx")
		writeRawWorkbook(t, p, listings, mergedRows(128, 128, merges), nil)
		return p
	}
	at, past := write("at", 1, 8192), write("past", 1, 8193)
	halfOnce, halfTwice := write("half-once", 1, 4097), write("half-twice", 2, 4097)
	reason := fmt.Sprintf(tooManyMerges, "", maxReloadMergeWork)
	reason = reason[strings.Index(reason, "读取时"):]
	for _, c := range []struct {
		path string
		want string
	}{{at, ""}, {past, reason}, {halfOnce, ""}, {halfTwice, reason}} {
		z, err := zip.OpenReader(c.path)
		if err != nil {
			t.Fatal(err)
		}
		if got := reloadTooLarge(&z.Reader); got != c.want {
			t.Errorf("%s: reloadTooLarge = %q, want %q", c.path, got, c.want)
		}
		z.Close()
	}
	for _, p := range []string{past, halfTwice} {
		items := GetItem()
		if msg, want := LoadItem(p), fmt.Sprintf(tooManyMerges, p, maxReloadMergeWork); msg != want {
			t.Errorf("message\n got %q\nwant %q", msg, want)
		}
		if !same(GetItem(), items) {
			t.Error("a refused reload replaced the records")
		}
	}
	// Below the bound the reader reads the workbook (and the header differs).
	if msg, want := LoadItem(halfOnce), fmt.Sprintf(headerChanged, halfOnce, 1, 1, "Id", "0"); msg != want {
		t.Errorf("message\n got %q\nwant %q", msg, want)
	}
	checkStartupRecords(t)
}
