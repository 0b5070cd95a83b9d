package def

import (
	"archive/zip"
	"bufio"
	"fmt"
	"io/ioutil"
	"os"
	"os/exec"
	"strconv"
	"strings"
	"testing"

	"github.com/tealeg/xlsx"
)

func columnName(c int) string {
	name := ""
	for c++; c > 0; c = (c - 1) / 26 {
		name = string(rune('A'+(c-1)%26)) + name
	}
	return name
}

// A shape is a worksheet: what comes before the rows, and its rows.
type shape struct {
	name    string
	before  string
	row     func(r int) string
	rows    int
	strings int // shared strings
}

func cells(r, n int, cell func(c int) string) string {
	var b strings.Builder
	b.WriteString(`<row r="` + strconv.Itoa(r) + `">`)
	for c := 0; c < n; c++ {
		b.WriteString(cell(c))
	}
	return b.String() + `</row>`
}

var shapes = []shape{
	{"numbers", "", func(r int) string {
		return cells(r, 50, func(c int) string { return fmt.Sprintf(`<c r="%s%d"><v>%d</v></c>`, columnName(c), r, c%10) })
	}, 40000, 0},
	{"shared strings", "", func(r int) string {
		return cells(r, 50, func(c int) string { return fmt.Sprintf(`<c r="%s%d" t="s"><v>%d</v></c>`, columnName(c), r, c%10) })
	}, 40000, 10},
	{"empty cells", `<dimension ref="A1:AX40000"/>`, func(r int) string { return `<row>` + strings.Repeat(`<c/>`, 50) + `</row>` }, 40000, 0},
	{"row spans", `<dimension ref="A1:XFD200"/>`, func(r int) string { return `<row spans="1:16384"/>` }, 200, 0},
	{"dimension", `<dimension ref="A1:A3000000"/>`, func(r int) string { return `<row><c/></row>` }, 1, 0},
	{"string table", "", func(r int) string { return `<row><c r="A1" t="s"><v>0</v></c></row>` }, 1, 2000000},
	{"other elements", "", func(r int) string { return `<row>` + strings.Repeat(`<x/>`, 1000) + `</row>` }, 2000, 0},
	{"shared formula", "", func(r int) string {
		if r == 1 {
			return `<row><c r="A1"><f t="shared" ref="A1:A2000" si="0">` + strings.Repeat("A1+", 2000) + `A1</f></c></row>`
		}
		return fmt.Sprintf(`<row><c r="A%d"><f t="shared" si="0"/></c></row>`, r)
	}, 2000, 0},
}

const (
	workbookPart = `<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ` +
		`xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>`
	relsPart = `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
		`<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>`
)

func writeShape(t *testing.T, path string, s shape) {
	f, err := os.Create(path)
	if err != nil {
		t.Fatal(err)
	}
	defer f.Close()
	z := zip.NewWriter(f)
	part := func(name, text string, more func(b *bufio.Writer)) {
		w, _ := z.Create(name)
		b := bufio.NewWriterSize(w, 1<<20)
		b.WriteString(text)
		if more != nil {
			more(b)
		}
		b.Flush()
	}
	part("xl/workbook.xml", workbookPart, nil)
	part("xl/_rels/workbook.xml.rels", relsPart, nil)
	part("xl/worksheets/sheet1.xml", `<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">`+s.before+`<sheetData>`,
		func(b *bufio.Writer) {
			for r := 1; r <= s.rows; r++ {
				b.WriteString(s.row(r))
			}
			b.WriteString(`</sheetData></worksheet>`)
		})
	part("xl/sharedStrings.xml", `<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">`, func(b *bufio.Writer) {
		for i := 0; i <= s.strings; i++ {
			b.WriteString(`<si><t>` + strconv.Itoa(i%10) + `</t></si>`)
		}
		b.WriteString(`</sst>`)
	})
	if err := z.Close(); err != nil {
		t.Fatal(err)
	}
}

// A zip directory of many entries and no workbook: what the directory alone
// costs the reader, per byte of the file.
func writeManyEntries(t *testing.T, path string) {
	f, err := os.Create(path)
	if err != nil {
		t.Fatal(err)
	}
	defer f.Close()
	b := bufio.NewWriterSize(f, 1<<20)
	z := zip.NewWriter(b)
	for i := 0; i < 2000000; i++ {
		z.CreateHeader(&zip.FileHeader{Name: strconv.FormatInt(int64(i), 36), Method: zip.Store})
	}
	z.Close()
	b.Flush()
}

func peakBytes() int64 {
	data, _ := ioutil.ReadFile("/proc/self/status")
	for _, line := range strings.Split(string(data), "\n") {
		if strings.HasPrefix(line, "VmHWM:") {
			kb, _ := strconv.ParseInt(strings.TrimSpace(strings.TrimSuffix(strings.TrimPrefix(line, "VmHWM:"), "kB")), 10, 64)
			return kb << 10
		}
	}
	return 0
}

// grownBy opens the workbook at path in a fresh process and answers how much
// its peak resident size grew.
func grownBy(path string) float64 {
	cmd := exec.Command(os.Args[0], "-test.run", "TestReaderMemory")
	cmd.Env = append(os.Environ(), "PROBE_PATH="+path)
	out, _ := cmd.Output()
	grown, _ := strconv.ParseFloat(strings.Fields(string(out) + " 0")[0], 64)
	return grown
}

// measure prints the figures of the workbook at path: what the reload check
// counts of it, and what opening it costs the reader.
func measure(name, path string) {
	z, err := zip.OpenReader(path)
	if err != nil {
		fmt.Println(name, err)
		return
	}
	var units, inflated uint64
	for _, f := range z.File {
		units += partUnits(f, 1<<62)
		inflated += f.UncompressedSize64
	}
	z.Close()
	info, _ := os.Stat(path)
	grown := grownBy(path)
	per := func(x uint64) string {
		if x == 0 {
			return "-"
		}
		return strconv.FormatFloat(grown/float64(x), 'f', 1, 64)
	}
	fmt.Printf("%-15s %10d %10d %9d %7.0f %8s %8s %8s\n", name, info.Size(), inflated, units, grown/(1<<20),
		per(uint64(info.Size())), per(inflated), per(units))
}

func TestReaderMemory(t *testing.T) {
	if path := os.Getenv("PROBE_PATH"); path != "" {
		before := peakBytes()
		xlsx.OpenFile(path)
		fmt.Println(peakBytes() - before)
		return
	}
	dir := os.Getenv("PROBE_DIR")
	if dir == "" {
		t.Skip("run by bench/go-reload-memory.sh")
	}
	fmt.Printf("%-15s %10s %10s %9s %7s %8s %8s %8s\n", "shape", "file B", "inflated B", "units", "MiB", "B/file B", "B/infl B", "B/unit")
	for i, s := range shapes {
		path := fmt.Sprintf("%s/shape%d.xlsx", dir, i)
		writeShape(t, path, s)
		measure(s.name, path)
		os.Remove(path)
	}
	path := dir + "/entries.xlsx"
	writeManyEntries(t, path)
	measure("zip directory", path)
}
