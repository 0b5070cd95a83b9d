// The functions of def/common.go through which every loader reads a workbook
// the way the generator read it: the same display and value texts of cells,
// the same header rows, the same value rules. A reload therefore accepts what
// the generator accepted, with the same values, and refuses what it refused.

package def

import (
	"fmt"
	"strconv"
	"strings"

	"github.com/tealeg/xlsx"
)

/*
sheetRow and cellAt read rows and cells that the file does not store as
empty, as in the generator's workbook model.
*/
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

/*
styledName and the checks below read the header rows and sheet names as
the generator styled them.
*/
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

/*
The generator's value rules. A decimal integer is an optional sign and
digits; an integer expression starts with one digit, then groups of an
operator and digits, and is evaluated from left to right in 64 bits; the
value must then fit 32 bits. A float has the decimal grammar (no inf, nan
or hexadecimal) and must round to a float32; its value is the one that the
compiled-in constant holds, the shortest decimal of the double rounded to
float32.
*/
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

/*
cellFloat is a float value: the decimal grammar of cellTextDecimal, which
cellText reads numbers by too, within float32.
*/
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
