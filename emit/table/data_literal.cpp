#include "emit/table/data_literal.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "emit/go_literal.h"
#include "emit/table/data_messages.h"
#include "emit/table/value_text.h"
#include "emit/template.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

constexpr std::string_view kDeclarations =
    "var _ = strconv.ErrRange\r\n"
    "var mtx$N$ = new(sync.RWMutex)\r\n";

constexpr std::string_view kListOpen = "var cnf$N$ = []*$N${\r\n";

// With a unique column the records are a list too, and the map is built from
// it at package initialisation: Go compiles a large map literal very slowly.
constexpr std::string_view kRowsOpen = "var $N$_rows = []*$N${\r\n";

constexpr std::string_view kLiteralClose = "}\r\n";

constexpr std::string_view kMapBuilder =
    "var cnf$N$ = func() map[int32]*$N$ {\r\n"
    "\tm := make(map[int32]*$N$, len($N$_rows))\r\n"
    "\tfor _, v := range $N$_rows {\r\n"
    "\t\tm[v.$U$] = v\r\n"
    "\t}\r\n"
    "\treturn m\r\n"
    "}()\r\n";

// The hot function's lines end with "\n"; only the two line breaks that open
// a json field block, and its decode slice, are "\r\n". No line end follows
// the last brace, which is the table file's last byte.
constexpr std::string_view kHotOpen =
    "\n"
    "\tfunc $N$_hot() {\n"
    "\t\tfor _, val := range cnf$N$\t{\n"
    "\t\t\tv := reflect.ValueOf(*val)\n"
    "\t\t\tt := reflect.TypeOf(*val)\n"
    "\t\t\tfmt.Printf(\"%s\",t.Name())\n"
    "\t\t\tfor k := 0; k < v.NumField(); k++ {\n"
    "\t\t\t\tif strings.Contains(v.Field(k).Type().String(), \"_Json\") {";

constexpr std::string_view kHotJsonField =
    "\r\n"
    "if t.Field(k).Name == \"$F$\"\t {\r\n"
    " $t$ := make([]*$E$, 0)\n"
    "\t\t\tif err := json.Unmarshal([]byte(val.$F$.source), &$t$); err == nil {\n"
    "\t\t\t\t\t\tval.$F$.item = $t$\n"
    "\t\t\tcontinue\n"
    "\t\t\t\t\t}\n"
    "\t\t\t}";

constexpr std::string_view kHotClose =
    "}\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}";

// Per-row text, appended directly: rows are the bulk of a large table.
constexpr std::string_view kRowOpenHead = "\t&";
constexpr std::string_view kRowOpenTail = "{\r\n\t\t";
constexpr std::string_view kRowClose = "\r\n\t},\r\n";
constexpr std::string_view kSeparator = ", ";

// How a main-sheet column's cells become values, by base type.
enum class ValueRule { None, Int, Bool, Float, String, Unique, Referer, Json, Sheet };

// How a referenced sheet's cells become values, by whole type text.
enum class NestedRule { None, Int, Bool, Float, String, Unsupported };

struct MainColumn {
  ValueRule rule = ValueRule::None;
  std::string_view type_text;
  std::string_view F;
  std::string_view json_type;  // <T> of a json column
  int64_t sheet = 0;           // referenced sheet number of a sheet column
  std::unordered_set<int64_t> seen;  // values of a unique column so far
};

struct NestedColumn {
  NestedRule rule = NestedRule::None;
  std::string_view type_text;
};

ValueRule mainRule(std::string_view base) {
  if (base == "int" || base == "const") return ValueRule::Int;
  if (base == "bool") return ValueRule::Bool;
  if (base == "float") return ValueRule::Float;
  if (base == "string") return ValueRule::String;
  if (base == "unique") return ValueRule::Unique;
  if (base == "referer") return ValueRule::Referer;
  if (base == "json") return ValueRule::Json;
  if (base == "sheet") return ValueRule::Sheet;
  return ValueRule::None;
}

NestedRule nestedRule(std::string_view type_text) {
  if (type_text == "int") return NestedRule::Int;
  if (type_text == "bool") return NestedRule::Bool;
  if (type_text == "float") return NestedRule::Float;
  if (type_text == "string") return NestedRule::String;
  return NestedRule::Unsupported;
}

void appendInt(std::string& out, int64_t value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

class LiteralWriter {
 public:
  LiteralWriter(std::string& buf, const std::string& sf, const xlsx::Workbook& workbook,
                const WorkbookSchema& schema)
      : buf_(buf), sf_(sf), sheets_(workbook.sheets()), schema_(schema), N_(schema.names[0]) {}

  Error write() {
    planColumns();
    const bool has_unique = uniqueField() != nullptr;
    emit(buf_, kDeclarations, {{"N", N_}});
    emit(buf_, has_unique ? kRowsOpen : kListOpen, {{"N", N_}});
    if (Error e = writeRows()) return e;
    emit(buf_, kLiteralClose);
    if (has_unique) emit(buf_, kMapBuilder, {{"N", N_}, {"U", *uniqueField()}});
    writeHotFunction();
    return std::nullopt;
  }

 private:
  const std::string* uniqueField() const {
    const int32_t u = schema_.uniqs.empty() ? 0 : schema_.uniqs[0];
    if (u < 1 || size_t(u) > schema_.keys[0].size()) return nullptr;
    return &schema_.keys[0][size_t(u) - 1];
  }

  void planColumns() {
    const auto& keys = schema_.keys[0];
    const auto& types = schema_.types[0];
    columns_.resize(keys.size());
    nested_.resize(schema_.keys.size());
    for (size_t c = 0; c < keys.size(); ++c) {
      MainColumn& col = columns_[c];
      if (keys[c].empty() || c >= types.size()) continue;
      col.F = keys[c];
      col.type_text = types[c];
      col.rule = mainRule(firstCommaPart(col.type_text));
      if (col.rule == ValueRule::Json) col.json_type = jsonTypeName(col.type_text);
      if (col.rule == ValueRule::Sheet && c < schema_.shref.size()) col.sheet = schema_.shref[c];
    }
  }

  // The columns of the referenced sheet with 0-based position `s`, planned
  // on first use.
  const std::vector<NestedColumn>& nestedColumns(size_t s) {
    auto& plan = nested_[s];
    if (!plan.empty()) return plan;
    const auto& keys = schema_.keys[s];
    plan.resize(keys.size());
    for (size_t c = 0; c < keys.size(); ++c) {
      if (keys[c].empty() || c >= schema_.types[s].size()) continue;
      plan[c].type_text = schema_.types[s][c];
      plan[c].rule = nestedRule(plan[c].type_text);
    }
    return plan;
  }

  // Rows from the fifth on; cells beyond the name row are not read, and a
  // cell that a row does not reach reads as the empty text.
  Error writeRows() {
    const xlsx::Sheet& sheet = sheets_[0];
    for (uint32_t r = 4; r < sheet.rowCount(); ++r) {
      const xlsx::Row row = sheet.row(r);
      if (!keepsRow(row.text(0), scratch_)) continue;
      buf_ += kRowOpenHead;
      buf_ += N_;
      buf_ += kRowOpenTail;
      for (uint32_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].rule == ValueRule::None) continue;
        if (Error e = writeValue(r + 1, c, row.text(c))) return e;
      }
      buf_ += kRowClose;
    }
    return std::nullopt;
  }

  Error writeValue(uint32_t row_no, uint32_t c, std::string_view display) {
    const MainColumn& col = columns_[c];
    const std::string_view v = valInit(cleanedText(display, scratch_), col.type_text);
    const auto fail = [&](std::string_view format) { return mainSheetMessage(format, sf_, row_no, c + 1, v); };
    switch (col.rule) {
      case ValueRule::Int: {
        if (v.empty()) {
          buf_ += '0';
        } else if (auto value = intValue(v)) {
          appendInt(buf_, *value);
        } else {
          return fail(kIntMessage);
        }
        buf_ += kSeparator;
        return std::nullopt;
      }
      case ValueRule::Bool: {
        auto value = booleanText(v);
        if (!value) return fail(kBoolMessage);
        buf_ += *value ? "true" : "false";
        buf_ += kSeparator;
        return std::nullopt;
      }
      case ValueRule::Float: {
        auto value = float32Constant(v);
        if (!value) return fail(kFloatMessage);
        buf_ += *value;
        buf_ += kSeparator;
        return std::nullopt;
      }
      case ValueRule::String:
        appendGoQuoted(buf_, v);
        buf_ += kSeparator;
        return std::nullopt;
      case ValueRule::Unique: {
        auto value = decimalInteger(v);
        if (!value || *value < 0 || !fitsInt32(*value)) return fail(kUniqueMessage);
        if (!columns_[c].seen.insert(*value).second) return fail(kDuplicateMessage);
        appendInt(buf_, *value);
        buf_ += kSeparator;
        return std::nullopt;
      }
      case ValueRule::Referer: {
        auto value = decimalInteger(v);
        if (!value || !fitsInt32(*value)) return fail(kRefererMessage);
        buf_ += "cnf";
        buf_ += col.F;
        buf_ += '[';
        appendInt(buf_, *value);
        buf_ += "],";
        return std::nullopt;
      }
      case ValueRule::Json:
        buf_ += col.json_type;
        buf_ += "{source:";
        appendGoRawOrQuoted(buf_, v);
        buf_ += "}";
        buf_ += kSeparator;
        return std::nullopt;
      case ValueRule::Sheet:
        if (v == "-") {
          buf_ += "nil";
          buf_ += kSeparator;
          return std::nullopt;
        }
        return writeSheetReference(row_no, c, v);
      case ValueRule::None:
        return std::nullopt;
    }
    return std::nullopt;
  }

  // A nested record literal from row `v` of the sheet that column `c` refers to.
  Error writeSheetReference(uint32_t row_no, uint32_t c, std::string_view v) {
    const MainColumn& col = columns_[c];
    const bool sheet_exists = col.sheet >= 1 && size_t(col.sheet) <= sheets_.size() &&
                              size_t(col.sheet) <= nested_.size();
    const auto ref_row = decimalInteger(v);
    if (!sheet_exists || !ref_row || *ref_row < 5 || *ref_row > int64_t(sheets_[size_t(col.sheet) - 1].rowCount())) {
      return mainSheetMessage(kSheetMessage, sf_, row_no, c + 1, v);
    }
    const size_t s = size_t(col.sheet) - 1;
    const xlsx::Row row = sheets_[s].row(uint32_t(*ref_row - 1));
    buf_ += "\r\n\t\t&";
    buf_ += col.F;
    buf_ += '{';
    const auto& plan = nestedColumns(s);
    bool first = true;
    for (uint32_t cc = 0; cc < plan.size(); ++cc) {
      const NestedColumn& nested = plan[cc];
      if (nested.rule == NestedRule::None) continue;
      const std::string_view nv = valInit(cleanedText(row.text(cc), nested_scratch_), nested.type_text);
      const auto fail = [&](std::string_view format) {
        return referencedSheetMessage(format, sf_, col.sheet, *ref_row, cc + 1, nv);
      };
      if (!first) buf_ += kSeparator;
      first = false;
      switch (nested.rule) {
        case NestedRule::Int: {
          auto value = intValue(nv);
          if (!value) return fail(kNestedIntMessage);
          appendInt(buf_, *value);
          break;
        }
        case NestedRule::Bool: {
          auto value = booleanText(nv);
          if (!value) return fail(kNestedBoolMessage);
          buf_ += *value ? "true" : "false";
          break;
        }
        case NestedRule::Float: {
          auto value = float32Constant(nv);
          if (!value) return fail(kNestedFloatMessage);
          buf_ += *value;
          break;
        }
        case NestedRule::String:
          appendGoQuoted(buf_, nv);
          break;
        case NestedRule::Unsupported:
          return fail(kNestedTypeMessage);
        case NestedRule::None:
          break;
      }
    }
    buf_ += "},";
    if (c + 1 != columns_.size()) buf_ += "\r\n\t\t";
    return std::nullopt;
  }

  void writeHotFunction() {
    emit(buf_, kHotOpen, {{"N", N_}});
    for (const MainColumn& col : columns_) {
      if (col.rule != ValueRule::Json || col.json_type.empty()) continue;
      // The decode variable and the element type (Rewards_Json holds Reward
      // records).
      emit(buf_, kHotJsonField,
           {{"F", col.F}, {"t", jsonDecodeVariable(col.json_type)}, {"E", jsonElementType(col.json_type)}});
    }
    emit(buf_, kHotClose);
  }

  std::string& buf_;
  const std::string& sf_;
  const std::vector<xlsx::Sheet>& sheets_;
  const WorkbookSchema& schema_;
  const std::string& N_;
  std::vector<MainColumn> columns_;
  std::vector<std::vector<NestedColumn>> nested_;
  std::string scratch_;
  std::string nested_scratch_;
};

}  // namespace

Error writeDataLiteral(std::string& buf, const std::string& sf, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema) {
  if (workbook.sheets().empty() || schema.names.empty() || schema.keys.empty() || schema.types.empty()) {
    return std::nullopt;  // the header pass has rejected such a workbook already
  }
  return LiteralWriter(buf, sf, workbook, schema).write();
}

}  // namespace defgen::table
