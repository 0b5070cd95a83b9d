#include "emit/table/loader_columns.h"

#include <string_view>

#include "emit/template.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

// getInt, ParseBool and ParseFloat all give the zero value for an empty
// text, which is the default the static data literal gives an empty int,
// const, bool or float cell; so such a cell only fails when it is not empty.
constexpr std::string_view kUnlessEmpty = "err != nil && val != ``";
constexpr std::string_view kAlways = "err != nil";

// ---- main sheet: $k$ is the 0-based column -------------------------------

constexpr std::string_view kMainVal =
    "\t\tval = strings.Replace(row.Cells[$k$].String(), \" \\t\\r\\n\", ``, -1)\r\n";

constexpr std::string_view kMainInt =
    "\t\titm.$F$, err = getInt(val)\r\n"
    "\t\tif $check$ {\r\n"
    "\t\t\treturn fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainBool =
    "\t\titm.$F$, err = strconv.ParseBool(val)\r\n"
    "\t\tif $check$ {\r\n"
    "\t\t\treturn fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainFloat =
    "\t\tf64, err = strconv.ParseFloat(val, 32)\r\n"
    "\t\tif $check$ {\r\n"
    "\t\t\treturn fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n"
    "\t\titm.$F$ = float32(f64)\r\n";

constexpr std::string_view kMainString = "\t\titm.$F$ = val\r\n";

constexpr std::string_view kMainJsonSource = "\t\titm.$F$.source = val\r\n";

// Decoded into a fresh list, kept only when the whole text decodes, as the
// hot function does for the static records.
constexpr std::string_view kMainJsonItems =
    "\t\tif lst := make([]*$E$, 0); json.Unmarshal([]byte(val), &lst) == nil {\r\n"
    "\t\t\titm.$F$.item = lst\r\n"
    "\t\t}\r\n";

// The row number is parsed in a block of its own so that several sheet or
// referer columns in one row do not redeclare it. $sheet_no$ is the
// referenced sheet's 1-based number, $nested_columns$ its columns' statements.
constexpr std::string_view kSheetReference =
    "\t\tif val == `-` {\r\n"
    "\t\t\titm.$F$ = nil\r\n"
    "\t\t} else {\r\n"
    "\t\t\titm2 := &$F${}\r\n"
    "\t\t\ti64, err := strconv.ParseInt(val, 10, 32)\r\n"
    "\t\t\tr64 = int32(i64)\r\n"
    "\t\t\tif err != nil || shref[$k$] >= int64(len(rlen)) || r64 < 5 || r64 > rlen[shref[$k$]] {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\tr64 -= 1\r\n"
    "\t\t\tif int32(len(f.Sheets[shref[$k$]].Rows[r64].Cells)) < clen[shref[$k$]] {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`应用表列数不匹配，在文件%s第%d张表第%d行`, sf, $sheet_no$, r64+1)\r\n"
    "\t\t\t}\r\n"
    "$nested_columns$"
    "\t\t\titm.$F$ = itm2\r\n"
    "\t\t}\r\n";

constexpr std::string_view kReferer =
    "\t\t{\r\n"
    "\t\t\ti64, err := strconv.ParseInt(val, 10, 32)\r\n"
    "\t\t\tif err != nil {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\tr64 = int32(i64)\r\n"
    "\t\t}\r\n"
    "\t\tmtx$F$.RLock()\r\n"
    "\t\titm.$F$, ok = cnf$F$[r64]\r\n"
    "\t\tmtx$F$.RUnlock()\r\n"
    "\t\tif !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $k$+1, val)\r\n"
    "\t\t}\r\n";

// ---- a referenced sheet's column inside the sheet-reference block: $c$ is
// its 0-based column, $G$ its field -----------------------------------------

constexpr std::string_view kNestedVal =
    "\t\t\tval = strings.Replace(f.Sheets[shref[$k$]].Rows[r64].Cells[$c$].String(), \" \\t\\r\\n\", ``, -1)\r\n";

constexpr std::string_view kNestedInt =
    "\t\t\titm2.$G$, err = getInt(val)\r\n"
    "\t\t\tif $check$ {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $sheet_no$, r64+1, $c$+1, val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedBool =
    "\t\t\titm2.$G$, err = strconv.ParseBool(val)\r\n"
    "\t\t\tif $check$ {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $sheet_no$, r64+1, $c$+1, val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedFloat =
    "\t\t\tf64, err = strconv.ParseFloat(val, 32)\r\n"
    "\t\t\tif $check$ {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $sheet_no$, r64+1, $c$+1, val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\titm2.$G$ = float32(f64)\r\n";

constexpr std::string_view kNestedString = "\t\t\titm2.$G$ = val\r\n";

// The hot function decodes the main sheet's records only, so a nested json
// field keeps just its source text, as at start-up.
constexpr std::string_view kNestedJsonSource = "\t\t\titm2.$G$.source = val\r\n";

void writeNestedColumn(std::string& out, const Column& column, std::string_view k, std::string_view c,
                       std::string_view sheet_no) {
  emit(out, kNestedVal, {{"k", k}, {"c", c}});
  if (!column.named()) return;
  const TemplateVars vars = {{"G", column.field}, {"sheet_no", sheet_no}, {"c", c}, {"check", kUnlessEmpty}};
  switch (column.base) {
    case BaseType::Int:
    case BaseType::Const:
      emit(out, kNestedInt, vars);
      return;
    case BaseType::Unique:
      emit(out, kNestedInt, {{"G", column.field}, {"sheet_no", sheet_no}, {"c", c}, {"check", kAlways}});
      return;
    case BaseType::Bool:
      emit(out, kNestedBool, vars);
      return;
    case BaseType::Float:
      emit(out, kNestedFloat, vars);
      return;
    case BaseType::String:
      emit(out, kNestedString, vars);
      return;
    case BaseType::Json:
      emit(out, kNestedJsonSource, vars);
      return;
    case BaseType::Sheet:
    case BaseType::Referer:
      return;  // main sheet only
  }
}

void writeSheetReference(std::string& out, const WorkbookSchema& schema, const Column& column, std::string_view k) {
  const std::string sheet_no = std::to_string(column.referenced_sheet);
  const SheetSchema& referenced = schema.sheets[size_t(column.referenced_sheet - 1)];
  std::string nested;
  for (size_t c = 0; c < referenced.columns.size(); ++c) {
    writeNestedColumn(nested, referenced.columns[c], k, std::to_string(c), sheet_no);
  }
  emit(out, kSheetReference, {{"F", column.field}, {"k", k}, {"sheet_no", sheet_no}, {"nested_columns", nested}});
}

}  // namespace

void writeMainColumn(std::string& out, const WorkbookSchema& schema, size_t k) {
  const std::string K = std::to_string(k);
  emit(out, kMainVal, {{"k", K}});
  const Column& column = schema.main().columns[k];
  if (!column.named()) return;
  const TemplateVars vars = {
      {"F", column.field}, {"k", K}, {"check", column.base == BaseType::Unique ? kAlways : kUnlessEmpty}};
  switch (column.base) {
    case BaseType::Int:
    case BaseType::Const:
    case BaseType::Unique:
      emit(out, kMainInt, vars);
      return;
    case BaseType::Bool:
      emit(out, kMainBool, vars);
      return;
    case BaseType::Float:
      emit(out, kMainFloat, vars);
      return;
    case BaseType::String:
      emit(out, kMainString, vars);
      return;
    case BaseType::Json:
      emit(out, kMainJsonSource, vars);
      if (column.json == JsonRole::Decoded) {
        emit(out, kMainJsonItems, {{"F", column.field}, {"E", jsonElementType(column.json_type)}});
      }
      return;
    case BaseType::Sheet:
      writeSheetReference(out, schema, column, K);
      return;
    case BaseType::Referer:
      emit(out, kReferer, vars);
      return;
  }
}

}  // namespace defgen::table
