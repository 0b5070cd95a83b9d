#pragma once
// The reader of the compact form of a large table's records (see
// emit/table/compact_rows.h), appended to def/common.go when a table file of
// the run holds its records that way. A text that the generator wrote always
// reads; one damaged by hand panics with the table file and the line, at
// package initialisation.
#include <string_view>

namespace defgen::common {

inline constexpr std::string_view kCompactRowsType =
    "\n"
    "// compactRows reads a part of the records of a large table from the text\n"
    "// constant of its table file: one line per record, values separated by\n"
    "// tabs.\n"
    "type compactRows struct {\n"
    "\tfile    string // the table file\n"
    "\tline    int    // its line of the current record\n"
    "\tfirst   int    // the index of the part's first record\n"
    "\ttext    string // the part's lines\n"
    "\tpos     int    // where the next value starts\n"
    "\tdone    bool   // whether the current record's last value was read\n"
    "\tescaped bool   // whether the value read last holds a backslash\n"
    "}\n";

// Parts of 8,192 records are decoded side by side (decodeCompactParts).
inline constexpr std::string_view kCompactParts =
    "\n"
    "// compactParts cuts `text`, whose first record stands on `line` of `file`,\n"
    "// into parts of whole records; the text starts with the line end of the\n"
    "// constant's first line. It returns the parts and the number of records.\n"
    "func compactParts(file string, line int, text string) ([]*compactRows, int) {\n"
    "\tif !strings.HasPrefix(text, \"\\n\") {\n"
    "\t\t(&compactRows{file: file, line: line}).fail(\"\")\n"
    "\t}\n"
    "\tvar parts []*compactRows\n"
    "\tstart, records := 1, 0\n"
    "\tfor pos := 1; pos < len(text); records++ {\n"
    "\t\tend := strings.IndexByte(text[pos:], '\\n')\n"
    "\t\tif end < 0 {\n"
    "\t\t\tend = len(text) - pos - 1\n"
    "\t\t}\n"
    "\t\tpos += end + 1\n"
    "\t\tif (records+1)%8192 == 0 || pos >= len(text) {\n"
    "\t\t\tfirst := len(parts) * 8192\n"
    "\t\t\tparts = append(parts, &compactRows{file: file, line: line + first - 1, first: first, text: text[start:pos], done: true})\n"
    "\t\t\tstart = pos\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn parts, records\n"
    "}\n";

inline constexpr std::string_view kDecodeCompactParts =
    "\n"
    "// decodeCompactParts calls decode for every record of every part, with the\n"
    "// record's index, one goroutine per part.\n"
    "func decodeCompactParts(parts []*compactRows, decode func(r *compactRows, i int)) {\n"
    "\tdone := make(chan bool)\n"
    "\tfor _, part := range parts {\n"
    "\t\tgo func(r *compactRows) {\n"
    "\t\t\tfor i := r.first; r.next(); i++ {\n"
    "\t\t\t\tdecode(r, i)\n"
    "\t\t\t}\n"
    "\t\t\tdone <- true\n"
    "\t\t}(part)\n"
    "\t}\n"
    "\tfor range parts {\n"
    "\t\t<-done\n"
    "\t}\n"
    "}\n";

inline constexpr std::string_view kCompactRowsFail =
    "\n"
    "func (r *compactRows) fail(value string) {\n"
    "\tpanic(fmt.Sprintf(\"表文件%s第%d行的记录文本已损坏，请重新生成：\\\"%s\\\"\", r.file, r.line, value))\n"
    "}\n";

inline constexpr std::string_view kCompactRowsNext =
    "\n"
    "// next moves to the next record; false after the last.\n"
    "func (r *compactRows) next() bool {\n"
    "\tif r.pos >= len(r.text) {\n"
    "\t\treturn false\n"
    "\t}\n"
    "\tr.line++\n"
    "\tr.done = false\n"
    "\treturn true\n"
    "}\n";

inline constexpr std::string_view kCompactRowsEnd =
    "\n"
    "// end checks that the record has no value left.\n"
    "func (r *compactRows) end() {\n"
    "\tif !r.done {\n"
    "\t\tr.fail(r.value())\n"
    "\t}\n"
    "}\n";

// A byte loop, not strings.IndexByte: values are short, and the loop also
// notes a backslash, so that a text is looked at once.
inline constexpr std::string_view kCompactRowsValue =
    "\n"
    "// value is the record's next value as written.\n"
    "func (r *compactRows) value() string {\n"
    "\tif r.done {\n"
    "\t\tr.fail(\"\")\n"
    "\t}\n"
    "\tr.escaped = false\n"
    "\tt := r.text\n"
    "\tend := r.pos\n"
    "\tfor ; end < len(t) && t[end] != '\\t' && t[end] != '\\n'; end++ {\n"
    "\t\tif t[end] == '\\\\' {\n"
    "\t\t\tr.escaped = true\n"
    "\t\t}\n"
    "\t}\n"
    "\tv := t[r.pos:end]\n"
    "\tif end == len(t) {\n"
    "\t\tr.fail(v)\n"
    "\t}\n"
    "\tr.done = t[end] == '\\n'\n"
    "\tr.pos = end + 1\n"
    "\treturn v\n"
    "}\n";

inline constexpr std::string_view kCompactRowsInt32 =
    "\n"
    "func (r *compactRows) readInt32() int32 {\n"
    "\tv := r.value()\n"
    "\tn, err := strconv.Atoi(v)\n"
    "\tif err != nil || n < math.MinInt32 || n > math.MaxInt32 {\n"
    "\t\tr.fail(v)\n"
    "\t}\n"
    "\treturn int32(n)\n"
    "}\n";

// The generator writes the decimal text that the literal form holds as a Go
// constant; ParseFloat rounds it to float32 as the compiler does. A zero
// loses its sign, as a Go constant has none.
inline constexpr std::string_view kCompactRowsFloat32 =
    "\n"
    "func (r *compactRows) readFloat32() float32 {\n"
    "\tv := r.value()\n"
    "\tf, err := strconv.ParseFloat(v, 32)\n"
    "\tif err != nil || math.IsInf(f, 0) || math.IsNaN(f) {\n"
    "\t\tr.fail(v)\n"
    "\t}\n"
    "\tif f == 0 {\n"
    "\t\treturn 0\n"
    "\t}\n"
    "\treturn float32(f)\n"
    "}\n";

inline constexpr std::string_view kCompactRowsBool =
    "\n"
    "func (r *compactRows) readBool() bool {\n"
    "\tswitch v := r.value(); v {\n"
    "\tcase \"1\":\n"
    "\t\treturn true\n"
    "\tcase \"0\":\n"
    "\t\treturn false\n"
    "\tdefault:\n"
    "\t\tr.fail(v)\n"
    "\t}\n"
    "\treturn false\n"
    "}\n";

inline constexpr std::string_view kCompactRowsPresent =
    "\n"
    "// readPresent reads a sheet column: \"&\" before the values of the\n"
    "// referenced row, \"-\" for none.\n"
    "func (r *compactRows) readPresent() bool {\n"
    "\tswitch v := r.value(); v {\n"
    "\tcase \"&\":\n"
    "\t\treturn true\n"
    "\tcase \"-\":\n"
    "\t\treturn false\n"
    "\tdefault:\n"
    "\t\tr.fail(v)\n"
    "\t}\n"
    "\treturn false\n"
    "}\n";

// A text without a backslash is a part of the constant itself, not a copy.
inline constexpr std::string_view kCompactRowsText =
    "\n"
    "// readText reads a text: \\\\, \\t, \\n, \\r and \\xHH stand for a byte.\n"
    "func (r *compactRows) readText() string {\n"
    "\tv := r.value()\n"
    "\tif !r.escaped {\n"
    "\t\treturn v\n"
    "\t}\n"
    "\tb := make([]byte, 0, len(v))\n"
    "\tfor i := 0; i < len(v); i++ {\n"
    "\t\tif v[i] != '\\\\' {\n"
    "\t\t\tb = append(b, v[i])\n"
    "\t\t\tcontinue\n"
    "\t\t}\n"
    "\t\tif i+1 == len(v) {\n"
    "\t\t\tr.fail(v)\n"
    "\t\t}\n"
    "\t\ti++\n"
    "\t\tswitch v[i] {\n"
    "\t\tcase '\\\\':\n"
    "\t\t\tb = append(b, '\\\\')\n"
    "\t\tcase 't':\n"
    "\t\t\tb = append(b, '\\t')\n"
    "\t\tcase 'n':\n"
    "\t\t\tb = append(b, '\\n')\n"
    "\t\tcase 'r':\n"
    "\t\t\tb = append(b, '\\r')\n"
    "\t\tcase 'x':\n"
    "\t\t\tif i+2 >= len(v) {\n"
    "\t\t\t\tr.fail(v)\n"
    "\t\t\t}\n"
    "\t\t\tx, err := strconv.ParseUint(v[i+1:i+3], 16, 8)\n"
    "\t\t\tif err != nil {\n"
    "\t\t\t\tr.fail(v)\n"
    "\t\t\t}\n"
    "\t\t\tb = append(b, byte(x))\n"
    "\t\t\ti += 2\n"
    "\t\tdefault:\n"
    "\t\t\tr.fail(v)\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn string(b)\n"
    "}\n";

}  // namespace defgen::common
