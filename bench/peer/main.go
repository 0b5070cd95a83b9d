// The peer: the Go workbook reader that the generated loaders use, reading
// every cell's String() of the given workbooks (or of every .xlsx in the
// given directories), one after the other.
package main

import (
	"fmt"
	"os"
	"path/filepath"
	"sort"

	"github.com/tealeg/xlsx"
)

func main() {
	var files []string
	for _, arg := range os.Args[1:] {
		info, err := os.Stat(arg)
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		if info.IsDir() {
			found, _ := filepath.Glob(filepath.Join(arg, "*.xlsx"))
			files = append(files, found...)
		} else {
			files = append(files, arg)
		}
	}
	sort.Strings(files)
	cells, bytes := 0, 0
	for _, name := range files {
		f, err := xlsx.OpenFile(name)
		if err != nil {
			fmt.Fprintln(os.Stderr, name, err)
			os.Exit(1)
		}
		for _, sheet := range f.Sheets {
			for _, row := range sheet.Rows {
				for _, cell := range row.Cells {
					cells++
					bytes += len(cell.String())
				}
			}
		}
	}
	fmt.Printf("%d workbooks, %d cells, %d bytes of text\n", len(files), cells, bytes)
}
