#include "emit/table/loader_columns.h"

#include <string_view>

#include "emit/table/value_text.h"
#include "emit/template.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

// ---- main sheet: $k$ is the 0-based column, rows count from 1 --------------

constexpr std::string_view kMainVal = "\t\tval = rowText(row, $k$)\r\n";

// An empty cell of a bare bool or float column reads as its bareDefault, as
// the generator read it; cellInt reads an empty int cell as 0 itself.
constexpr std::string_view kMainDefault = "\t\tval = valueText(val, `$default$`)\r\n";

constexpr std::string_view kMainInt =
    "\t\tif itm.$F$, ok = cellInt(val); !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainUnique =
    "\t\tif itm.$F$, ok = cellKey(val); !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, "
    "rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n"
    "\t\tif _, ok = cnf[itm.$F$]; ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`唯一类型字段有重复值，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainBool =
    "\t\tif itm.$F$, err = strconv.ParseBool(val); err != nil {\r\n"
    "\t\t\treturn fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainFloat =
    "\t\tif itm.$F$, ok = cellFloat(val); !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainString = "\t\titm.$F$ = val\r\n";

constexpr std::string_view kMainJsonSource = "\t\titm.$F$.source = val\r\n";

// Decoded into a fresh list, kept only when the whole text decodes, as the
// hot function does for the static records.
constexpr std::string_view kMainJsonItems =
    "\t\tif lst := make([]*$E$, 0); json.Unmarshal([]byte(val), &lst) == nil {\r\n"
    "\t\t\titm.$F$.item = lst\r\n"
    "\t\t}\r\n";

// $sheet_no$ is the referenced sheet's 1-based number; its header was
// checked, so the sheet is there. $nested_columns$ read the referenced row.
constexpr std::string_view kSheetReference =
    "\t\tif val == `-` {\r\n"
    "\t\t\titm.$F$ = nil\r\n"
    "\t\t} else {\r\n"
    "\t\t\tref, ok := decimalInt32(val)\r\n"
    "\t\t\trows := f.Sheets[$sheet_no$-1].Rows\r\n"
    "\t\t\tif !ok || ref < 5 || int(ref) > len(rows) {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $k$+1, "
    "val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\tnested := rows[ref-1]\r\n"
    "\t\t\titm2 := &$F${}\r\n"
    "$nested_columns$"
    "$link$"
    "\t\t}\r\n";

constexpr std::string_view kNestedLink = "\t\t\titm.$F$ = itm2\r\n";

// A referenced sheet without columns reads nothing of its row.
constexpr std::string_view kNothingNested = "\t\t\t_ = nested\r\n";

constexpr std::string_view kRefererKey =
    "\t\tkey$k$, ok := decimalInt32(val)\r\n"
    "\t\tif !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

// A referer into another table reads that table's published records.
constexpr std::string_view kRefererLookup =
    "\t\tmtx$F$.RLock()\r\n"
    "\t\titm.$F$, ok = cnf$F$[key$k$]\r\n"
    "\t\tmtx$F$.RUnlock()\r\n"
    "\t\tif !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

// A referer into the table itself is linked once every new record is read.
constexpr std::string_view kRefererToItself =
    "\t\treferers = append(referers, selfReferer{rdx + 5, $k$ + 1, val, key$k$, func(r *$N$) { itm.$F$ = r }})\r\n";

// ---- a referenced sheet's column inside the sheet-reference block: $c$ is
// its 0-based column, $G$ its field; `ref` is the row's 1-based number ------

constexpr std::string_view kNestedVal = "\t\t\tval = rowText(nested, $c$)\r\n";

constexpr std::string_view kNestedDefault = "\t\t\tval = valueText(val, `$default$`)\r\n";

constexpr std::string_view kNestedInt =
    "\t\t\tif itm2.$G$, ok = cellInt(val); !ok {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $sheet_no$, ref, $c$+1, "
    "val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedBool =
    "\t\t\tif itm2.$G$, err = strconv.ParseBool(val); err != nil {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $sheet_no$, ref, $c$+1, "
    "val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedFloat =
    "\t\t\tif itm2.$G$, ok = cellFloat(val); !ok {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $sheet_no$, ref, $c$+1, "
    "val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedString = "\t\t\titm2.$G$ = val\r\n";

// A referenced row cannot fill a column of another type (the generator
// refuses such a reference too); the block ends with the message.
constexpr std::string_view kNestedUnsupported =
    "\t\t\t_ = itm2\r\n"
    "\t\t\treturn "
    "fmt.Sprintf(`被引用的sheet表中只能使用bool、int、const、json、float、string类型，在文件%s的第%d张表第%d行第%"
    "d列，值为：\"%s\"`, sf, $sheet_no$, ref, $c$+1, val)\r\n";

// Writes the statements of one referenced column; false once the block has
// ended with the message for a column it cannot fill.
bool writeNestedColumn(std::string& out, const Column& column, std::string_view c, std::string_view sheet_no) {
  emit(out, kNestedVal, {{"c", c}});
  if (!column.named()) return true;
  const TemplateVars vars = {{"G", column.field}, {"sheet_no", sheet_no}, {"c", c}};
  if (!fillsNestedRecord(column)) {
    emit(out, kNestedUnsupported, vars);
    return false;
  }
  switch (column.base) {
    case BaseType::Int: emit(out, kNestedInt, vars); break;
    case BaseType::Bool:
      emit(out, kNestedDefault, {{"default", bareDefault(column.base)}});
      emit(out, kNestedBool, vars);
      break;
    case BaseType::Float:
      emit(out, kNestedDefault, {{"default", bareDefault(column.base)}});
      emit(out, kNestedFloat, vars);
      break;
    case BaseType::String: emit(out, kNestedString, vars); break;
    case BaseType::Const:
    case BaseType::Unique:
    case BaseType::Json:
    case BaseType::Sheet:
    case BaseType::Referer: break;  // refused above
  }
  return true;
}

void writeSheetReference(std::string& out, const WorkbookSchema& schema, const Column& column, std::string_view k) {
  const std::string sheet_no = std::to_string(column.referenced_sheet);
  const SheetSchema& referenced = schema.sheets[size_t(column.referenced_sheet - 1)];
  std::string nested;
  bool filled = true;
  for (size_t c = 0; c < referenced.columns.size() && filled; ++c) {
    filled = writeNestedColumn(nested, referenced.columns[c], std::to_string(c), sheet_no);
  }
  if (referenced.columns.empty()) emit(nested, kNothingNested);
  // After the message nothing more of the block runs.
  std::string link;
  if (filled) emit(link, kNestedLink, {{"F", column.field}});
  emit(out, kSheetReference,
       {{"F", column.field}, {"k", k}, {"sheet_no", sheet_no}, {"nested_columns", nested}, {"link", link}});
}

}  // namespace

void writeMainColumn(std::string& out, const WorkbookSchema& schema, size_t k) {
  const std::string k_text = std::to_string(k);
  emit(out, kMainVal, {{"k", k_text}});
  const Column& column = schema.main().columns[k];
  if (!column.named()) return;
  const TemplateVars vars = {{"F", column.field}, {"k", k_text}, {"N", schema.tableName()}};
  switch (column.base) {
    case BaseType::Int:
    case BaseType::Const: emit(out, kMainInt, vars); return;
    case BaseType::Unique: emit(out, kMainUnique, vars); return;
    case BaseType::Bool:
      if (column.bare_type) emit(out, kMainDefault, {{"default", bareDefault(column.base)}});
      emit(out, kMainBool, vars);
      return;
    case BaseType::Float:
      if (column.bare_type) emit(out, kMainDefault, {{"default", bareDefault(column.base)}});
      emit(out, kMainFloat, vars);
      return;
    case BaseType::String: emit(out, kMainString, vars); return;
    case BaseType::Json:
      emit(out, kMainJsonSource, vars);
      if (column.json == JsonRole::Decoded) {
        emit(out, kMainJsonItems, {{"F", column.field}, {"E", jsonElementType(column.json_type)}});
      }
      return;
    case BaseType::Sheet: writeSheetReference(out, schema, column, k_text); return;
    case BaseType::Referer:
      emit(out, kRefererKey, vars);
      emit(out, column.field == schema.tableName() ? kRefererToItself : kRefererLookup, vars);
      return;
  }
}

bool readsRowIndex(const Column& column) {
  if (!column.named()) return false;
  switch (column.base) {
    case BaseType::String:
    case BaseType::Json: return false;
    case BaseType::Int:
    case BaseType::Bool:
    case BaseType::Float:
    case BaseType::Const:
    case BaseType::Unique:
    case BaseType::Sheet:
    case BaseType::Referer: break;
  }
  return true;
}

}  // namespace defgen::table
