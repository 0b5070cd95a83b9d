#include "emit/table/loader.h"

#include <algorithm>

#include "emit/go_literal.h"
#include "emit/table/loader_columns.h"
#include "emit/template.h"

namespace defgen::table {

namespace {

// The result is named so that the deferred recover below can turn a panic
// into a returned message.
constexpr std::string_view kHead =
    "func Load$N$(file string) (msg string) {\r\n"
    "\tvar clen = []int32{$CLEN$}\r\n";

// The last path line comes from the build variant and has no line end of its
// own; the middle block starts by ending it.
constexpr std::string_view kPathLines =
    "\tsf := $B$\n"
    "\tfi, _ := exec.LookPath(os.Args[0])\n"
    "\tpa, _ := filepath.Abs(fi)\n"
    "\trst := filepath.Dir(pa)\n";

constexpr std::string_view kBesideExecutable = "\tsf = rst + \"/\" + filepath.Base(sf)";
constexpr std::string_view kResSubdirectory = "\tsf = rst + \"/\" +\"res\"+\"/\" + filepath.Base(sf)";

// Line-feed ended, four blanks per level. When the workbook is missing at
// its default location, an "xlsx" directory under the working directory is
// tried (where a server started from its project directory, e.g. with
// go run, keeps its workbooks); when that has none either, the default path
// stays, so that the open error names where the workbook was expected.
constexpr std::string_view kMiddleBlock =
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
    "    f, err := xlsx.OpenFile(sf)\n"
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
    "    _, _, _ = ok, r64, f64\n";

// Only the statements of named columns read `val`; a main sheet without one
// would leave it unread, which Go rejects.
constexpr std::string_view kValUnread = "    _ = val\n";

constexpr std::string_view kShrefList =
    "    var shref = []int64{$SHREF$}\r\n"
    "\t_ = shref\r\n";

constexpr std::string_view kListCollection = "var cnf []*$N$\r\n";
constexpr std::string_view kMapCollection = "\tcnf := make(map[int32]*$N$)\r\n";

constexpr std::string_view kRowLoopHead =
    "\tfor rdx, row := range f.Sheets[0].Rows[4:] {\r\n"
    "\t\tif int32(len(row.Cells)) == 0 || strings.Replace(row.Cells[0].String(), \" \\t\\r\\n\", ``, -1) == `` {\r\n"
    "\t\t\tcontinue\r\n"
    "\t\t}\r\n"
    "\t\tif int32(len(row.Cells)) != clen[0] {\r\n"
    "\t\t\treturn fmt.Sprintf(`列数错误，在文件%s的第%d行，期望列数：\"%d\"，实际列数：\"%d\"`, sf, rdx+5, clen[0], len(row.Cells))\r\n"
    "\t\t}\r\n"
    "\t\titm := &$N${}\r\n";

constexpr std::string_view kStoreInList =
    "\t\tcnf = append(cnf, itm)\r\n"
    "\t}\r\n";
constexpr std::string_view kStoreInMap =
    "\t\tcnf[itm.$U$] = itm\r\n"
    "\t}\r\n";

// `hot` goes between the two: the filter indexes are rebuilt under the lock.
constexpr std::string_view kPublishHead =
    "\tmtx$N$.Lock()\r\n"
    "\tcnf$N$ = cnf\r\n";
constexpr std::string_view kPublishTail =
    "\tmtx$N$.Unlock()\r\n"
    "\treturn ``\r\n"
    "}\r\n"
    "\r\n";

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
  for (const auto& keys : schema.keys) counts.push_back(keys.size());
  return joined(counts);
}

// The 0-based index of the sheet each sheet column refers to, 0 elsewhere.
std::string sheetIndexes(const WorkbookSchema& schema) {
  std::vector<int64_t> indexes;
  for (int64_t written : schema.shref) indexes.push_back(written > 0 ? written - 1 : 0);
  return joined(indexes);
}

}  // namespace

void writeLoader(std::string& buf, const WorkbookSchema& schema, std::string_view B, std::string_view hot,
                 LoaderLocation location) {
  const std::string& N = schema.names[0];
  const std::vector<std::string>& main_keys = schema.keys[0];
  const bool has_unique = schema.uniqs[0] > 0;

  emit(buf, kHead, {{"N", N}, {"CLEN", columnCounts(schema)}});
  emit(buf, kPathLines, {{"B", goRawOrQuoted(B)}});
  buf.append(location == LoaderLocation::ResSubdirectory ? kResSubdirectory : kBesideExecutable);
  buf.append(kMiddleBlock);
  if (std::all_of(main_keys.begin(), main_keys.end(), [](const std::string& F) { return F.empty(); })) {
    buf.append(kValUnread);
  }
  emit(buf, kShrefList, {{"SHREF", sheetIndexes(schema)}});

  emit(buf, has_unique ? kMapCollection : kListCollection, {{"N", N}});
  emit(buf, kRowLoopHead, {{"N", N}});
  for (size_t k = 0; k < main_keys.size(); ++k) writeMainColumn(buf, schema, k);
  if (has_unique) {
    emit(buf, kStoreInMap, {{"U", main_keys[size_t(schema.uniqs[0] - 1)]}});
  } else {
    buf.append(kStoreInList);
  }

  emit(buf, kPublishHead, {{"N", N}});
  buf.append(hot);
  emit(buf, kPublishTail, {{"N", N}});
}

}  // namespace defgen::table
