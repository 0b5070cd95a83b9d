#include "emit/table/loader_columns.h"

#include <optional>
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

// ---- main sheet -----------------------------------------------------------

constexpr std::string_view kMainVal =
    "\t\tval = strings.Replace(row.Cells[$K$].String(), \" \\t\\r\\n\", ``, -1)\r\n";

constexpr std::string_view kMainInt =
    "\t\titm.$F$, err = getInt(val)\r\n"
    "\t\tif $CHECK$ {\r\n"
    "\t\t\treturn fmt.Sprintf(`int解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $K$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainBool =
    "\t\titm.$F$, err = strconv.ParseBool(val)\r\n"
    "\t\tif $CHECK$ {\r\n"
    "\t\t\treturn fmt.Sprintf(`bool解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $K$+1, val)\r\n"
    "\t\t}\r\n";

constexpr std::string_view kMainFloat =
    "\t\tf64, err = strconv.ParseFloat(val, 32)\r\n"
    "\t\tif $CHECK$ {\r\n"
    "\t\t\treturn fmt.Sprintf(`float解析失败，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $K$+1, val)\r\n"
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
// referer columns in one row do not redeclare it.
constexpr std::string_view kSheetBlockHead =
    "\t\tif val == `-` {\r\n"
    "\t\t\titm.$F$ = nil\r\n"
    "\t\t} else {\r\n"
    "\t\t\titm2 := &$F${}\r\n"
    "\t\t\ti64, err := strconv.ParseInt(val, 10, 32)\r\n"
    "\t\t\tr64 = int32(i64)\r\n"
    "\t\t\tif err != nil || shref[$K$] >= int64(len(rlen)) || r64 < 5 || r64 > rlen[shref[$K$]] {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $K$+1, val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\tr64 -= 1\r\n"
    "\t\t\tif int32(len(f.Sheets[shref[$K$]].Rows[r64].Cells)) < clen[shref[$K$]] {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`应用表列数不匹配，在文件%s第%d张表第%d行`, sf, $S$, r64+1)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kSheetBlockTail =
    "\t\t\titm.$F$ = itm2\r\n"
    "\t\t}\r\n";

constexpr std::string_view kRefererBlock =
    "\t\t{\r\n"
    "\t\t\ti64, err := strconv.ParseInt(val, 10, 32)\r\n"
    "\t\t\tif err != nil {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`无法解析referer引用，在文件%s的第%d行第%d列，值为：\"%s\"`, sf, rdx+5, $K$+1, val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\tr64 = int32(i64)\r\n"
    "\t\t}\r\n"
    "\t\tmtx$F$.RLock()\r\n"
    "\t\titm.$F$, ok = cnf$F$[r64]\r\n"
    "\t\tmtx$F$.RUnlock()\r\n"
    "\t\tif !ok {\r\n"
    "\t\t\treturn fmt.Sprintf(`referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：%s`, sf, rdx+5, $K$+1, val)\r\n"
    "\t\t}\r\n";

// ---- referenced sheet, inside the sheet-reference block ---------------------

constexpr std::string_view kNestedVal =
    "\t\t\tval = strings.Replace(f.Sheets[shref[$K$]].Rows[r64].Cells[$C$].String(), \" \\t\\r\\n\", ``, -1)\r\n";

constexpr std::string_view kNestedInt =
    "\t\t\titm2.$G$, err = getInt(val)\r\n"
    "\t\t\tif $CHECK$ {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`int解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $S$, r64+1, $C$+1, val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedBool =
    "\t\t\titm2.$G$, err = strconv.ParseBool(val)\r\n"
    "\t\t\tif $CHECK$ {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`bool解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $S$, r64+1, $C$+1, val)\r\n"
    "\t\t\t}\r\n";

constexpr std::string_view kNestedFloat =
    "\t\t\tf64, err = strconv.ParseFloat(val, 32)\r\n"
    "\t\t\tif $CHECK$ {\r\n"
    "\t\t\t\treturn fmt.Sprintf(`float解析失败，在文件%s的第%d张表第%d行第%d列，值为：%s`, sf, $S$, r64+1, $C$+1, val)\r\n"
    "\t\t\t}\r\n"
    "\t\t\titm2.$G$ = float32(f64)\r\n";

constexpr std::string_view kNestedString = "\t\t\titm2.$G$ = val\r\n";

// The hot function decodes the main sheet's records only, so a nested json
// field keeps just its source text, as at start-up.
constexpr std::string_view kNestedJsonSource = "\t\t\titm2.$G$.source = val\r\n";

// The element type <E> of a json column whose items the hot function
// decodes: type text "json,<T>" where <T> holds "_Json" (the hot function
// looks only at fields whose type name does) and is longer than its
// suffix. Other json columns get their source text only.
std::optional<std::string_view> decodedElementType(std::string_view type_text) {
  std::string_view T = jsonTypeName(type_text);
  if (T.size() <= kJsonTypeSuffixBytes || T.find("_Json") == std::string_view::npos) return std::nullopt;
  return jsonElementType(T);
}

void writeNestedColumn(std::string& buf, const WorkbookSchema& schema, size_t sheet, size_t c, std::string_view K,
                       std::string_view S) {
  const std::string C = std::to_string(c);
  emit(buf, kNestedVal, {{"K", K}, {"C", C}});
  const std::string& G = schema.keys[sheet][c];
  if (G.empty()) return;
  std::string_view base = baseType(schema.types[sheet][c]);
  std::string_view tmpl;
  std::string_view check = kUnlessEmpty;
  if (base == "int" || base == "const") {
    tmpl = kNestedInt;
  } else if (base == "unique") {
    tmpl = kNestedInt;
    check = kAlways;
  } else if (base == "bool") {
    tmpl = kNestedBool;
  } else if (base == "float") {
    tmpl = kNestedFloat;
  } else if (base == "string") {
    tmpl = kNestedString;
  } else if (base == "json") {
    tmpl = kNestedJsonSource;
  } else {
    return;
  }
  emit(buf, tmpl, {{"G", G}, {"S", S}, {"C", C}, {"CHECK", check}});
}

void writeSheetBlock(std::string& buf, const WorkbookSchema& schema, size_t k, std::string_view F,
                     std::string_view K) {
  const int64_t written = k < schema.shref.size() ? schema.shref[k] : 0;
  const std::string S = std::to_string(written);
  emit(buf, kSheetBlockHead, {{"F", F}, {"K", K}, {"S", S}});
  const size_t sheet = size_t(written - 1);
  if (written >= 1 && sheet < schema.keys.size()) {
    for (size_t c = 0; c < schema.keys[sheet].size(); ++c) writeNestedColumn(buf, schema, sheet, c, K, S);
  }
  emit(buf, kSheetBlockTail, {{"F", F}});
}

}  // namespace

void writeMainColumn(std::string& buf, const WorkbookSchema& schema, size_t k) {
  const std::string K = std::to_string(k);
  emit(buf, kMainVal, {{"K", K}});
  const std::string& F = schema.keys[0][k];
  if (F.empty()) return;
  const std::string& type_text = schema.types[0][k];
  std::string_view base = baseType(type_text);
  const TemplateVars vars = {{"F", F}, {"K", K}, {"CHECK", base == "unique" ? kAlways : kUnlessEmpty}};
  if (base == "int" || base == "const" || base == "unique") {
    emit(buf, kMainInt, vars);
  } else if (base == "bool") {
    emit(buf, kMainBool, vars);
  } else if (base == "float") {
    emit(buf, kMainFloat, vars);
  } else if (base == "string") {
    emit(buf, kMainString, vars);
  } else if (base == "json") {
    emit(buf, kMainJsonSource, vars);
    if (auto E = decodedElementType(type_text)) emit(buf, kMainJsonItems, {{"F", F}, {"E", *E}});
  } else if (base == "sheet") {
    writeSheetBlock(buf, schema, k, F, K);
  } else if (base == "referer") {
    emit(buf, kRefererBlock, vars);
  }
}

}  // namespace defgen::table
