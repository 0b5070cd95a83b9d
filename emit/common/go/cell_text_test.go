package def

import (
	"archive/zip"
	"bytes"
	"encoding/xml"
	"os"
	"strconv"
	"strings"
	"testing"

	"github.com/tealeg/xlsx"
)

// The shared table of display texts, which the generator's reader shows
// alike (tests/unit/cell_text_test.cpp).
const cellTextCases = "../../../tests/data/cell_text_cases.tsv"

type textCase struct {
	line                        int
	kind, stored, format, shown string
	date1904                    bool
}

// unescapeField reads \t, \n, \\ and \xHH.
func unescapeField(t *testing.T, line int, field string) string {
	var b strings.Builder
	for i := 0; i < len(field); i++ {
		if field[i] != '\\' {
			b.WriteByte(field[i])
			continue
		}
		switch i++; {
		case i < len(field) && field[i] == 't':
			b.WriteByte('\t')
		case i < len(field) && field[i] == 'n':
			b.WriteByte('\n')
		case i < len(field) && field[i] == '\\':
			b.WriteByte('\\')
		case i+2 < len(field) && field[i] == 'x':
			v, err := strconv.ParseUint(field[i+1:i+3], 16, 8)
			if err != nil {
				t.Fatalf("cell_text_cases.tsv:%d: bad escape", line)
			}
			b.WriteByte(byte(v))
			i += 2
		default:
			t.Fatalf("cell_text_cases.tsv:%d: unknown escape", line)
		}
	}
	return b.String()
}

func loadTextCases(t *testing.T) []textCase {
	data, err := os.ReadFile(cellTextCases)
	if err != nil {
		t.Fatal(err)
	}
	var cases []textCase
	for i, row := range strings.Split(string(data), "\n") {
		if row == "" || row[0] == '#' {
			continue
		}
		fields := strings.Split(row, "\t")
		if len(fields) != 5 || (fields[3] != "1900" && fields[3] != "1904") {
			t.Fatalf("cell_text_cases.tsv:%d: not five fields with a date system", i+1)
		}
		for f := range fields {
			fields[f] = unescapeField(t, i+1, fields[f])
		}
		cases = append(cases, textCase{i + 1, fields[0], fields[1], fields[2], fields[4], fields[3] == "1904"})
	}
	return cases
}

func escapeXML(t *testing.T, s string) string {
	var b bytes.Buffer
	if err := xml.EscapeText(&b, []byte(s)); err != nil {
		t.Fatal(err)
	}
	return b.String()
}

// caseWorkbook holds the cases in column A, case i in row i+1, each cell
// styled with its format, as the generator's test writes them.
func caseWorkbook(t *testing.T, cases []textCase, date1904 bool) []byte {
	const main = `xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"`
	const rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
	styles := map[string]int{}
	numFmts, xfs, shared, rows := "", `<xf numFmtId="0"/>`, "", ""
	strings_ := 0
	for i, c := range cases {
		style, ok := styles[c.format]
		if !ok {
			style = len(styles) + 1
			styles[c.format] = style
			id := 164 + style
			if strings.HasPrefix(c.format, "id:") {
				id, _ = strconv.Atoi(c.format[3:])
			} else {
				numFmts += `<numFmt numFmtId="` + strconv.Itoa(id) + `" formatCode="` + escapeXML(t, c.format) + `"/>`
			}
			xfs += `<xf numFmtId="` + strconv.Itoa(id) + `" applyNumberFormat="1"/>`
		}
		head := `<c r="A` + strconv.Itoa(i+1) + `" s="` + strconv.Itoa(style) + `"`
		value := escapeXML(t, c.stored)
		var cell string
		switch c.kind {
		case "n":
			cell = head + `><v>` + value + `</v></c>`
		case "b", "e", "d":
			cell = head + ` t="` + c.kind + `"><v>` + value + `</v></c>`
		case "str":
			cell = head + ` t="str"><f>B1</f><v>` + value + `</v></c>`
		case "inline":
			cell = head + ` t="inlineStr"><is><t>` + value + `</t></is></c>`
		case "s":
			cell = head + ` t="s"><v>` + strconv.Itoa(strings_) + `</v></c>`
			shared += `<si><t xml:space="preserve">` + value + `</t></si>`
			strings_++
		default:
			t.Fatalf("cell_text_cases.tsv:%d: unknown cell type %q", c.line, c.kind)
		}
		rows += `<row r="` + strconv.Itoa(i+1) + `">` + cell + `</row>`
	}
	pr := ""
	if date1904 {
		pr = `<workbookPr date1904="1"/>`
	}
	if numFmts != "" {
		numFmts = "<numFmts>" + numFmts + "</numFmts>"
	}
	parts := []struct{ name, text string }{
		{"[Content_Types].xml", `<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
			`<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
			`<Default Extension="xml" ContentType="application/xml"/></Types>`},
		{"_rels/.rels", `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
			`<Relationship Id="rId1" Type="` + rel + `/officeDocument" Target="xl/workbook.xml"/></Relationships>`},
		{"xl/workbook.xml", `<workbook ` + main + ` xmlns:r="` + rel + `">` + pr +
			`<sheets><sheet name="cases" sheetId="1" r:id="rId1"/></sheets></workbook>`},
		{"xl/_rels/workbook.xml.rels", `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
			`<Relationship Id="rId1" Type="` + rel + `/worksheet" Target="worksheets/sheet1.xml"/>` +
			`<Relationship Id="rId2" Type="` + rel + `/styles" Target="styles.xml"/>` +
			`<Relationship Id="rId3" Type="` + rel + `/sharedStrings" Target="sharedStrings.xml"/></Relationships>`},
		{"xl/worksheets/sheet1.xml", `<worksheet ` + main + `><sheetData>` + rows + `</sheetData></worksheet>`},
		{"xl/styles.xml", `<styleSheet ` + main + `>` + numFmts + `<cellXfs count="` + strconv.Itoa(len(styles)+1) + `">` +
			xfs + `</cellXfs></styleSheet>`},
		{"xl/sharedStrings.xml", `<sst ` + main + `>` + shared + `</sst>`},
	}
	var archive bytes.Buffer
	w := zip.NewWriter(&archive)
	for _, p := range parts {
		f, err := w.Create(p.name)
		if err == nil {
			_, err = f.Write([]byte(`<?xml version="1.0" encoding="UTF-8"?>` + p.text))
		}
		if err != nil {
			t.Fatal(err)
		}
	}
	if err := w.Close(); err != nil {
		t.Fatal(err)
	}
	return archive.Bytes()
}

// Every case of the shared table, read by the Go workbook reader as a reload
// reads it, shows its display text through cellText.
func TestCellTextShowsTheSharedCases(t *testing.T) {
	all := loadTextCases(t)
	if len(all) < 100 {
		t.Fatalf("%d cases; the table has more", len(all))
	}
	for _, date1904 := range []bool{false, true} {
		var cases []textCase
		for _, c := range all {
			if c.date1904 == date1904 {
				cases = append(cases, c)
			}
		}
		book, err := xlsx.OpenBinary(caseWorkbook(t, cases, date1904))
		if err != nil {
			t.Fatal(err)
		}
		for i, c := range cases {
			if got := cellAt(sheetRow(book.Sheets[0], i), 0); got != c.shown {
				t.Errorf("cell_text_cases.tsv:%d: %s %q under %q shows %q; want %q", c.line, c.kind, c.stored, c.format, got, c.shown)
			}
		}
	}
}
