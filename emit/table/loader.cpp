#include "emit/table/loader.h"

#include <algorithm>

#include "emit/go_literal.h"
#include "emit/table/data_literal.h"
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
//
// The workbook is read as the generator read it: the header rows must be
// those the table was generated from, a cell that a row does not store reads
// as empty, cells to the right of the header are not read, and every value
// passes the generator's rules. Nothing is published before every row has
// passed.
//
// The table's reload lock is held from the open to the publication, so that
// the reload that opens its workbook later publishes later; LoadDiff's
// install of a download runs under it, just before the publication.
constexpr std::string_view kLoader =
    "func Load$N$(file string) (msg string) {\r\n"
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
    "\tturn := reloadTurnOf($file_name$)\n"
    "\tturn.Lock()\n"
    "\tdefer turn.Unlock()\n"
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
    "$header_checks$"
    "\tvar val string\r\n"
    "\tvar ok bool\r\n"
    "\t_, _ = val, ok\r\n"
    "$collection$"
    "$self_referer_list$"
    "\tfor rdx, row := range f.Sheets[0].Rows[4:] {\r\n"
    "\t\tif rowText(row, 0) == `` {\r\n"
    "\t\t\tcontinue\r\n"
    "\t\t}\r\n"
    "\t\titm := &$N${}\r\n"
    "$rdx_unread$"
    "$columns$"
    "$store$"
    "\t}\r\n"
    "$self_referer_links$"
    "\tif msg := turn.install(sf); msg != `` {\r\n"
    "\t\treturn msg\r\n"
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

// $fields$ and $types$ are Go string lists, one entry per column of the name
// row ("" for an unnamed column and for its type text).
constexpr std::string_view kHeaderCheck =
    "\tif msg := checkHeader(f, sf, $sheet_no$, []string{$fields$}, []string{$types$}); msg != `` {\r\n"
    "\t\treturn msg\r\n"
    "\t}\r\n";

// The sheet that the sheet column in $column$ reads, before its header.
constexpr std::string_view kSheetCheck =
    "\tif msg := checkSheet(f, sf, $sheet_no$, $column$, $name$); msg != `` {\r\n"
    "\t\treturn msg\r\n"
    "\t}\r\n";

// Only the checks of values read the row index; a table of string and json
// columns alone would leave it unread, which Go rejects.
constexpr std::string_view kRdxUnread = "\t\t_ = rdx\r\n";

// An empty list like the compiled-in one, not nil, when every row is skipped.
constexpr std::string_view kListCollection = "\tcnf := []*$N${}\r\n";
constexpr std::string_view kMapCollection = "\tcnf := make(map[int32]*$N$)\r\n";
constexpr std::string_view kStoreInList = "\t\tcnf = append(cnf, itm)\r\n";
constexpr std::string_view kStoreInMap = "\t\tcnf[itm.$U$] = itm\r\n";

// A referer column that names the table itself points into the new records:
// its keys are collected while the rows are read and resolved once all are.
constexpr std::string_view kSelfRefererList =
    "\ttype selfReferer struct {\r\n"
    "\t\trow, column int\r\n"
    "\t\tval         string\r\n"
    "\t\tkey         int32\r\n"
    "\t\tlink        func(*$N$)\r\n"
    "\t}\r\n"
    "\tvar referers []selfReferer\r\n";

constexpr std::string_view kSelfRefererLinks =
    "\tfor _, r := range referers {\r\n"
    "\t\tref, ok := cnf[r.key]\r\n"
    "\t\tif !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, r.row, r.column, "
    "r.val)\r\n"
    "\t\t}\r\n"
    "\t\tr.link(ref)\r\n"
    "\t}\r\n";

// A Go list of the texts, each a raw literal where it can be one.
std::string goList(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ", ";
    appendGoRawOrQuoted(out, text);
  }
  return out;
}

void writeHeaderCheck(std::string& out, const SheetSchema& sheet, int64_t sheet_no) {
  std::vector<std::string> fields, types;
  for (const Column& column : sheet.columns) {
    fields.push_back(column.field);
    types.push_back(column.named() ? column.type_text : std::string());
  }
  emit(out, kHeaderCheck,
       {{"sheet_no", std::to_string(sheet_no)}, {"fields", goList(fields)}, {"types", goList(types)}});
}

// The main sheet's header, then, per sheet column in column order, the sheet
// it reads and that sheet's header.
std::string headerChecks(const WorkbookSchema& schema) {
  std::string out;
  writeHeaderCheck(out, schema.main(), 1);
  const auto& columns = schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (!column.named() || column.base != BaseType::Sheet) continue;
    const std::string sheet_no = std::to_string(column.referenced_sheet);
    emit(out, kSheetCheck,
         {{"sheet_no", sheet_no}, {"column", std::to_string(c + 1)}, {"name", goRawOrQuoted(column.field)}});
    writeHeaderCheck(out, schema.sheets[size_t(column.referenced_sheet - 1)], column.referenced_sheet);
  }
  return out;
}

}  // namespace

void writeLoader(std::string& out, const WorkbookSchema& schema, std::string_view file_name,
                 std::string_view rebuild_calls, LoaderLocation location) {
  const std::string& table_name = schema.tableName();
  const auto& columns = schema.main().columns;
  std::string column_statements;
  for (size_t k = 0; k < columns.size(); ++k) writeMainColumn(column_statements, schema, k);
  std::string collection;
  std::string store;
  if (schema.hasUnique()) {
    emit(collection, kMapCollection, {{"N", table_name}});
    emit(store, kStoreInMap, {{"U", schema.uniqueColumn().field}});
  } else {
    emit(collection, kListCollection, {{"N", table_name}});
    emit(store, kStoreInList);
  }
  std::string self_referer_list, self_referer_links;
  if (!refersToItself(schema).empty()) {
    emit(self_referer_list, kSelfRefererList, {{"N", table_name}});
    emit(self_referer_links, kSelfRefererLinks);
  }
  emit(out, kLoader,
       {{"N", table_name},
        {"file_name", goRawOrQuoted(file_name)},
        {"default_path", location == LoaderLocation::ResSubdirectory ? kResSubdirectory : kBesideExecutable},
        {"header_checks", headerChecks(schema)},
        {"collection", collection},
        {"self_referer_list", self_referer_list},
        {"rdx_unread", std::any_of(columns.begin(), columns.end(), readsRowIndex) ? std::string_view() : kRdxUnread},
        {"columns", column_statements},
        {"store", store},
        {"self_referer_links", self_referer_links},
        {"rebuild_calls", rebuild_calls}});
}

}  // namespace defgen::table
