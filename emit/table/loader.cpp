#include "emit/table/loader.h"

#include <algorithm>

#include "emit/go_literal.h"
#include "emit/table/loader_columns.h"
#include "emit/template.h"

namespace defgen::table {

namespace {

// The result is named so that the deferred recover can turn a panic into a
// returned message. The path lines and the block after them end with "\n"
// alone and indent by four blanks; the default-path line has no line end of
// its own. When the workbook is missing at its default location, an "xlsx"
// directory under the working directory is tried (where a server started
// from its project directory, e.g. with go run, keeps its workbooks); when
// that has none either, the default path stays, so that the open error names
// where the workbook was expected.
constexpr std::string_view kLoader =
    "func Load$N$(file string) (msg string) {\r\n"
    "\tvar clen = []int32{$column_counts$}\r\n"
    "\tsf := $file_name$\n"
    "\tfi, _ := exec.LookPath(os.Args[0])\n"
    "\tpa, _ := filepath.Abs(fi)\n"
    "\trst := filepath.Dir(pa)\n"
    "$default_path$"
    "\n"
    "    if file != \"\" {\n"
    "        sf = file\n"
    "    } else if _, err := os.Lstat(sf); os.IsNotExist(err) {\n"
    "        alt := \"xlsx/\" + filepath.Base(sf)\n"
    "        if _, err := os.Lstat(alt); err == nil {\n"
    "            sf = alt\n"
    "        }\n"
    "    }\n"
    "    defer func() {\n"
    "        if r := recover(); r != nil {\n"
    "            msg = fmt.Sprintf(`配置文件读取异常，在文件%s，异常信息：%v`, sf, r)\n"
    "        }\n"
    "    }()\n"
    "    var f *xlsx.File\n"
    "    f, err := openForReload(sf)\n"
    "    if err != nil {\n"
    "        return err.Error()\n"
    "    }\n"
    "    if len(f.Sheets) == 0 || len(f.Sheets[0].Rows) < 5 {\n"
    "        return sf + \" 没有配置内容\"\n"
    "    }\n"
    "    rlen := make([]int32, len(f.Sheets))\n"
    "    for i, sheet := range f.Sheets {\n"
    "        rlen[i] = int32(len(sheet.Rows))\n"
    "    }\n"
    "    var val string\n"
    "    var ok bool\n"
    "    var r64 int32\n"
    "    var f64 float64\n"
    "    _, _, _ = ok, r64, f64\n"
    "$val_unread$"
    "    var shref = []int64{$referenced_sheets$}\r\n"
    "\t_ = shref\r\n"
    "$collection$"
    "\tfor rdx, row := range f.Sheets[0].Rows[4:] {\r\n"
    "\t\tif int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), \" \\t\\r\\n\", ``, -1) == `` {\r\n"
    "\t\t\tcontinue\r\n"
    "\t\t}\r\n"
    "\t\tif int32(len(row.Cells)) != clen[0] {\r\n"
    "\t\t\treturn fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数：\"%d\"，实际列数：\"%d\"`, sf, rdx+5, clen[0], len(row.Cells))\r\n"
    "\t\t}\r\n"
    "\t\titm := &$N${}\r\n"
    "$columns$"
    "$store$"
    "\t}\r\n"
    "\tmtx$N$.Lock()\r\n"
    "\tcnf$N$ = cnf\r\n"
    "$rebuild_calls$"
    "\tmtx$N$.Unlock()\r\n"
    "\treturn ``\r\n"
    "}\r\n"
    "\r\n";

constexpr std::string_view kBesideExecutable = "\tsf = rst + \"/\" + filepath.Base(sf)";
constexpr std::string_view kResSubdirectory = "\tsf = rst + \"/\" +\"res\"+\"/\" + filepath.Base(sf)";

// Only the statements of named columns read `val`; a main sheet without one
// would leave it unread, which Go rejects.
constexpr std::string_view kValUnread = "    _ = val\n";

constexpr std::string_view kListCollection = "var cnf []*$N$\r\n";
constexpr std::string_view kMapCollection = "\tcnf := make(map[int32]*$N$)\r\n";
constexpr std::string_view kStoreInList = "\t\tcnf = append(cnf, itm)\r\n";
constexpr std::string_view kStoreInMap = "\t\tcnf[itm.$U$] = itm\r\n";

template <typename List>
std::string joined(const List& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ", ";
    out += std::to_string(v);
  }
  return out;
}

// Column counts of every sheet's name row; a notes sheet has none.
std::string columnCounts(const WorkbookSchema& schema) {
  std::vector<size_t> counts;
  for (const SheetSchema& sheet : schema.sheets) counts.push_back(sheet.columns.size());
  return joined(counts);
}

// Per slot of the main sheet: the 0-based index of the sheet a sheet column
// reads, 0 for every other column.
std::string referencedSheetIndexes(const WorkbookSchema& schema) {
  std::vector<int64_t> indexes(schema.reference_slots, 0);
  const auto& columns = schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].named() && columns[c].base == BaseType::Sheet) indexes[c] = columns[c].referenced_sheet - 1;
  }
  return joined(indexes);
}

}  // namespace

void writeLoader(std::string& out, const WorkbookSchema& schema, std::string_view B, std::string_view rebuild_calls,
                 LoaderLocation location) {
  const std::string& N = schema.tableName();
  const auto& columns = schema.main().columns;
  std::string column_statements;
  for (size_t k = 0; k < columns.size(); ++k) writeMainColumn(column_statements, schema, k);
  std::string collection;
  std::string store;
  if (schema.hasUnique()) {
    emit(collection, kMapCollection, {{"N", N}});
    emit(store, kStoreInMap, {{"U", schema.uniqueColumn().field}});
  } else {
    emit(collection, kListCollection, {{"N", N}});
    emit(store, kStoreInList);
  }
  const bool val_unread = std::none_of(columns.begin(), columns.end(), [](const Column& c) { return c.named(); });
  emit(out, kLoader,
       {{"N", N},
        {"column_counts", columnCounts(schema)},
        {"file_name", goRawOrQuoted(B)},
        {"default_path", location == LoaderLocation::ResSubdirectory ? kResSubdirectory : kBesideExecutable},
        {"val_unread", val_unread ? kValUnread : std::string_view()},
        {"referenced_sheets", referencedSheetIndexes(schema)},
        {"collection", collection},
        {"columns", column_statements},
        {"store", store},
        {"rebuild_calls", rebuild_calls}});
}

}  // namespace defgen::table
