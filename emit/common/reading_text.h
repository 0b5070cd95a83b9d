#pragma once
// The functions of def/common.go through which every loader reads a workbook
// the way the generator read it: the same display and value texts of cells,
// the same header rows, the same value rules. A reload therefore accepts what
// the generator accepted, with the same values, and refuses what it refused.
// Their lines end with "\n", like the rest of the tail.
#include <string_view>

namespace defgen::common {

// cellText, the display text of a cell, is in cell_text.h.

// Rows and cells that the file does not store read as empty, as in the
// generator's workbook model.
inline constexpr std::string_view kSheetRow =
    "\n"
    "func sheetRow(sheet *xlsx.Sheet, r int) *xlsx.Row {\n"
    "\tif r < len(sheet.Rows) {\n"
    "\t\treturn sheet.Rows[r]\n"
    "\t}\n"
    "\treturn nil\n"
    "}\n";

inline constexpr std::string_view kCellAt =
    "\n"
    "func cellAt(row *xlsx.Row, c int) string {\n"
    "\tif row == nil || c >= len(row.Cells) || row.Cells[c] == nil {\n"
    "\t\treturn \"\"\n"
    "\t}\n"
    "\treturn cellText(row.Cells[c])\n"
    "}\n";

inline constexpr std::string_view kRowText =
    "\n"
    "// The cell's text with every \" \\t\\r\\n\" removed, as data cells are read.\n"
    "func rowText(row *xlsx.Row, c int) string {\n"
    "\treturn strings.Replace(cellAt(row, c), \" \\t\\r\\n\", \"\", -1)\n"
    "}\n";

inline constexpr std::string_view kValueText =
    "\n"
    "// An empty cell of a bare int, bool or float column reads as its default.\n"
    "func valueText(val, empty string) string {\n"
    "\tif val == \"\" {\n"
    "\t\treturn empty\n"
    "\t}\n"
    "\treturn val\n"
    "}\n";

// The header rows and sheet names as the generator styled them.
inline constexpr std::string_view kStyledName =
    "\n"
    "func styledName(name string) string {\n"
    "\tparts := strings.Split(name, \"_\")\n"
    "\tfor i, p := range parts {\n"
    "\t\tif p != \"\" && p[0] >= 'a' && p[0] <= 'z' {\n"
    "\t\t\tparts[i] = string(p[0]-'a'+'A') + p[1:]\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn strings.Join(parts, \"\")\n"
    "}\n";

inline constexpr std::string_view kHeaderMismatch =
    "\n"
    "func headerMismatch(sf string, sheet, column int, want, got string) string {\n"
    "\treturn fmt.Sprintf(`表头与生成时不一致，请重新生成配置代码，在文件%s第%d张表第%d列，期望为：\"%s\"，实际为：\"%s\"`,\n"
    "\t\tsf, sheet, column, want, got)\n"
    "}\n";

inline constexpr std::string_view kCheckHeader =
    "\n"
    "// The field names (\"\" for an unnamed column) and the type texts of the\n"
    "// named columns of a sheet must be those the table was generated from.\n"
    "func checkHeader(f *xlsx.File, sf string, sheet int, fields, types []string) string {\n"
    "\ts := f.Sheets[sheet-1]\n"
    "\tnames, kinds := sheetRow(s, 1), sheetRow(s, 2)\n"
    "\tfor c := range fields {\n"
    "\t\tfield := styledName(strings.Trim(cellAt(names, c), \" _\\t\\r\\n\"))\n"
    "\t\tif field != fields[c] {\n"
    "\t\t\treturn headerMismatch(sf, sheet, c+1, fields[c], field)\n"
    "\t\t}\n"
    "\t\tif field == \"\" {\n"
    "\t\t\tcontinue\n"
    "\t\t}\n"
    "\t\tif kind := strings.Trim(cellAt(kinds, c), \" \\t\\r\\n\"); kind != types[c] {\n"
    "\t\t\treturn headerMismatch(sf, sheet, c+1, types[c], kind)\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn \"\"\n"
    "}\n";

inline constexpr std::string_view kCheckSheet =
    "\n"
    "// The sheet that a sheet column (in `column` of the main sheet) reads must\n"
    "// stand where it stood, under its styled name.\n"
    "func checkSheet(f *xlsx.File, sf string, sheet, column int, name string) string {\n"
    "\tfound := \"\"\n"
    "\tif sheet <= len(f.Sheets) {\n"
    "\t\tfound = styledName(f.Sheets[sheet-1].Name)\n"
    "\t}\n"
    "\tif found != name {\n"
    "\t\treturn headerMismatch(sf, sheet, column, name, found)\n"
    "\t}\n"
    "\treturn \"\"\n"
    "}\n";

// The generator's value rules. A decimal integer is an optional sign and
// digits; an integer expression starts with one digit, then groups of an
// operator and digits, and is evaluated from left to right in 64 bits; the
// value must then fit 32 bits. A float has the decimal grammar (no inf, nan
// or hexadecimal) and must round to a float32; its value is the one that the
// compiled-in constant holds, the shortest decimal of the double rounded to
// float32.
inline constexpr std::string_view kUnsigned =
    "\n"
    "// `s` without one leading sign.\n"
    "func unsigned(s string) string {\n"
    "\tif s != \"\" && (s[0] == '+' || s[0] == '-') {\n"
    "\t\treturn s[1:]\n"
    "\t}\n"
    "\treturn s\n"
    "}\n";

inline constexpr std::string_view kDecimalInt =
    "\n"
    "func decimalInt(s string) (int64, bool) {\n"
    "\tdigits := unsigned(s)\n"
    "\tif digits == \"\" || strings.Trim(digits, \"0123456789\") != \"\" {\n"
    "\t\treturn 0, false\n"
    "\t}\n"
    "\tv, err := strconv.ParseInt(s, 10, 64)\n"
    "\treturn v, err == nil\n"
    "}\n";

inline constexpr std::string_view kDecimalInt32 =
    "\n"
    "func decimalInt32(s string) (int32, bool) {\n"
    "\tv, ok := decimalInt(s)\n"
    "\tif !ok || v < -1<<31 || v >= 1<<31 {\n"
    "\t\treturn 0, false\n"
    "\t}\n"
    "\treturn int32(v), true\n"
    "}\n";

inline constexpr std::string_view kCellKey =
    "\n"
    "// A unique value: a decimal integer from 0 on.\n"
    "func cellKey(s string) (int32, bool) {\n"
    "\tv, ok := decimalInt32(s)\n"
    "\treturn v, ok && v >= 0\n"
    "}\n";

inline constexpr std::string_view kCellInt =
    "\n"
    "// An int or const value; empty is 0.\n"
    "func cellInt(s string) (int32, bool) {\n"
    "\tif s == \"\" {\n"
    "\t\treturn 0, true\n"
    "\t}\n"
    "\tif v, ok := decimalInt32(s); ok {\n"
    "\t\treturn v, true\n"
    "\t}\n"
    "\tif _, ok := decimalInt(s); ok || s[0] < '0' || s[0] > '9' {\n"
    "\t\treturn 0, false\n"
    "\t}\n"
    "\tv := int64(s[0] - '0')\n"
    "\tfor i := 1; i < len(s); {\n"
    "\t\top, j := s[i], i+1\n"
    "\t\tfor j < len(s) && s[j] >= '0' && s[j] <= '9' {\n"
    "\t\t\tj++\n"
    "\t\t}\n"
    "\t\tt, err := strconv.ParseInt(s[i+1:j], 10, 64)\n"
    "\t\tif err != nil {\n"
    "\t\t\treturn 0, false\n"
    "\t\t}\n"
    "\t\tswitch op {\n"
    "\t\tcase '|':\n"
    "\t\t\tv |= t\n"
    "\t\tcase '+':\n"
    "\t\t\tv += t\n"
    "\t\tcase '-':\n"
    "\t\t\tv -= t\n"
    "\t\tcase '*':\n"
    "\t\t\tv *= t\n"
    "\t\tcase '/':\n"
    "\t\t\tif t == 0 {\n"
    "\t\t\t\treturn 0, false\n"
    "\t\t\t}\n"
    "\t\t\tv /= t\n"
    "\t\tcase '^':\n"
    "\t\t\tv ^= t\n"
    "\t\tcase '&':\n"
    "\t\t\tv &= t\n"
    "\t\tdefault:\n"
    "\t\t\treturn 0, false\n"
    "\t\t}\n"
    "\t\ti = j\n"
    "\t}\n"
    "\tif v < -1<<31 || v >= 1<<31 {\n"
    "\t\treturn 0, false\n"
    "\t}\n"
    "\treturn int32(v), true\n"
    "}\n";

inline constexpr std::string_view kCellFloat =
    "\n"
    "func cellFloat(s string) (float32, bool) {\n"
    "\tmantissa, exponent := unsigned(s), \"0\"\n"
    "\tif e := strings.IndexAny(mantissa, \"eE\"); e >= 0 {\n"
    "\t\tmantissa, exponent = mantissa[:e], unsigned(mantissa[e+1:])\n"
    "\t}\n"
    "\tdigits := strings.Replace(mantissa, \".\", \"\", 1)\n"
    "\tif digits == \"\" || exponent == \"\" || strings.Trim(digits+exponent, \"0123456789\") != \"\" {\n"
    "\t\treturn 0, false\n"
    "\t}\n"
    "\td, err := strconv.ParseFloat(s, 64)\n"
    "\tif err != nil || d >= 0x1.ffffffp+127 || d <= -0x1.ffffffp+127 {\n"
    "\t\treturn 0, false\n"
    "\t}\n"
    "\tv, _ := strconv.ParseFloat(strconv.FormatFloat(d, 'g', -1, 64), 32)\n"
    "\tif v == 0 {\n"
    "\t\treturn 0, true\n"
    "\t}\n"
    "\treturn float32(v), true\n"
    "}\n";

}  // namespace defgen::common
