// Command main times the Go workbook reader on a sheet of rows × columns
// cells and a number of merged ranges (below the cells, holding no value):
// for every cell the reader looks through all of the sheet's merged ranges,
// so the time grows with cells × ranges. It prints the time per comparison.
//
// usage: main ROWS COLUMNS MERGES
package main

import (
	"archive/zip"
	"bytes"
	"fmt"
	"os"
	"strconv"
	"time"

	"github.com/tealeg/xlsx"
)

func col(n int) string {
	s := ""
	for n++; n > 0; n = (n - 1) / 26 {
		s = string(rune('A'+(n-1)%26)) + s
	}
	return s
}

func build(rows, cols, merges int) []byte {
	var sheet bytes.Buffer
	sheet.WriteString(`<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>`)
	for r := 0; r < rows; r++ {
		sheet.WriteString(`<row r="` + strconv.Itoa(r+1) + `">`)
		for c := 0; c < cols; c++ {
			sheet.WriteString(`<c r="` + col(c) + strconv.Itoa(r+1) + `"><v>1</v></c>`)
		}
		sheet.WriteString(`</row>`)
	}
	sheet.WriteString(`</sheetData><mergeCells>`)
	for m := 0; m < merges; m++ {
		// ranges far below the data, two cells each
		r := rows + 10 + m
		sheet.WriteString(`<mergeCell ref="A` + strconv.Itoa(r) + `:B` + strconv.Itoa(r) + `"/>`)
	}
	sheet.WriteString(`</mergeCells></worksheet>`)
	var out bytes.Buffer
	z := zip.NewWriter(&out)
	add := func(name, body string) { w, _ := z.Create(name); w.Write([]byte(body)) }
	add("[Content_Types].xml", `<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"></Types>`)
	add("xl/workbook.xml", `<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="item" sheetId="1" r:id="rId1"/></sheets></workbook>`)
	add("xl/_rels/workbook.xml.rels", `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>`)
	w, _ := z.Create("xl/worksheets/sheet1.xml")
	w.Write(sheet.Bytes())
	z.Close()
	return out.Bytes()
}

func main() {
	rows, _ := strconv.Atoi(os.Args[1])
	cols, _ := strconv.Atoi(os.Args[2])
	merges, _ := strconv.Atoi(os.Args[3])
	data := build(rows, cols, merges)
	start := time.Now()
	_, err := xlsx.OpenBinary(data)
	d := time.Since(start)
	pairs := float64(rows*cols) * float64(merges)
	fmt.Printf("cells %d merges %d pairs %.3g: %v err=%v, %.2f ns/pair\n", rows*cols, merges, pairs, d, err, float64(d.Nanoseconds())/pairs)
}
