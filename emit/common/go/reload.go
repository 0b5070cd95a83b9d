// The part of def/common.go through which every loader opens its workbook.
// The Go workbook reader holds a whole workbook in memory, many times its
// size, and a reload must never take the server's memory: the workbook is
// measured from its zip directory and the parts the reader would decode
// before the reader opens it.

package def

import (
	"archive/zip"
	"encoding/xml"
	"fmt"
	"os"
	"strconv"
	"strings"
	"syscall"

	"github.com/tealeg/xlsx"
)

// Bounds of a reload. The Go workbook reader holds a workbook in memory many
// times its size: it grows with the zip directory, with the bytes inflated
// and above all with the elements decoded and the cells, rows and columns
// made, whatever their size in the file. A download is bounded by the file
// bound too. Its time grows with the comparisons of cells and merged ranges:
// for every cell of a sheet it looks through all of the sheet's merged
// ranges, some 20 ns a range, so 128 Mi comparisons take seconds.
/*
Measured with bench/go-reload-memory.sh (a unit costs the Go reader at most
about 130 bytes; a zip directory about 3 bytes per byte of the file): one
reload of a workbook within these bounds stays near 1.5 GiB at most.
*/
const (
	maxWorkbookBytes   = 128 << 20
	maxReloadPartBytes = 64 << 20
	maxReloadUnits     = 8 << 20
	maxReloadMergeWork = 128 << 20
)

/*
openForReload opens a loader's workbook. The file is opened once, so that
the directory measured is the one the reader reads; what the reader would
report on its own is reported alike, followed by the workbook's path. It is
opened without waiting for a writer and read only when it is a regular file:
a FIFO or a device in its place would block the reload for ever.
*/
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
