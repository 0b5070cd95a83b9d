#include "emit/table/data_literal.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "emit/go_literal.h"
#include "emit/table/data_messages.h"
#include "emit/table/value_text.h"
#include "emit/template.h"
#include "schema/decimal_integer.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

constexpr std::string_view kDeclarations =
    "var _ = strconv.ErrRange\r\n"
    "var mtx$N$ = new(sync.RWMutex)\r\n";

// Without a unique column the records are the collection itself. With one
// they are a list too, and the map is built from it at package
// initialisation: Go compiles a large map literal very slowly.
constexpr std::string_view kListOpen = "var cnf$N$ = []*$N${\r\n";
constexpr std::string_view kRowsOpen = "var $N$_rows = []*$N${\r\n";
constexpr std::string_view kLiteralClose = "}\r\n";

// The keys of a referer column whose records are linked at package
// initialisation, one per record, and the init function that links them
// (once every collection exists).
constexpr std::string_view kLinkKeys =
    "var $N$_$F$_keys = []int32{$keys$}\r\n";

constexpr std::string_view kLinkInit =
    "func init() {\r\n"
    "\tfor i, itm := range $N$_rows {\r\n"
    "$links$"
    "\t}\r\n"
    "}\r\n";

constexpr std::string_view kLink = "\t\titm.$F$ = cnf$F$[$N$_$F$_keys[i]]\r\n";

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
constexpr std::string_view kHotFunction =
    "\n"
    "\tfunc $N$_hot() {\n"
    "\t\tfor _, val := range cnf$N$\t{\n"
    "\t\t\tv := reflect.ValueOf(*val)\n"
    "\t\t\tt := reflect.TypeOf(*val)\n"
    "\t\t\tfmt.Printf(\"%s\",t.Name())\n"
    "\t\t\tfor k := 0; k < v.NumField(); k++ {\n"
    "\t\t\t\tif strings.Contains(v.Field(k).Type().String(), \"_Json\") {"
    "$json_fields$"
    "}\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}";

// One block per json column of the main sheet; $t$ is the decode variable,
// $E$ the element type.
constexpr std::string_view kHotJsonField =
    "\r\n"
    "if t.Field(k).Name == \"$F$\"\t {\r\n"
    " $t$ := make([]*$E$, 0)\n"
    "\t\t\tif err := json.Unmarshal([]byte(val.$F$.source), &$t$); err == nil {\n"
    "\t\t\t\t\t\tval.$F$.item = $t$\n"
    "\t\t\tcontinue\n"
    "\t\t\t\t\t}\n"
    "\t\t\t}";

// Rows are the bulk of a large table, so the row writer appends their text
// directly rather than through templates. A row of item (columns id unique,
// name string, attr sheet, level int) whose attr cell names a row of the
// attr sheet is written as
//   "\t&Item{\r\n\t\t3, \"potion\", \r\n\t\t&Attr{100, true, 0.5, \"strong\"},\r\n\t\t10, \r\n\t},\r\n"
// Each value is followed by ", "; a nested record by "},", then a line break
// and two tabs unless it is the row's last cell.
constexpr std::string_view kRowOpenHead = "\t&";
constexpr std::string_view kRowOpenTail = "{\r\n\t\t";
constexpr std::string_view kRowClose = "\r\n\t},\r\n";
constexpr std::string_view kSeparator = ", ";
constexpr std::string_view kNestedOpen = "\r\n\t\t&";
constexpr std::string_view kNestedClose = "},";
constexpr std::string_view kAfterNested = "\r\n\t\t";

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
  LiteralWriter(std::string& out, const std::string& sf, const xlsx::Workbook& workbook,
                const WorkbookSchema& schema, const LinkedLater& linked_later, TableValues& values)
      : out_(out),
        sf_(sf),
        sheets_(workbook.sheets()),
        schema_(schema),
        N_(schema.tableName()),
        columns_(schema.main().columns),
        linked_later_(linked_later),
        values_(values),
        unique_values_(columns_.size()),
        link_keys_(columns_.size()) {}

  Error write() {
    values_ = TableValues{};
    emit(out_, kDeclarations, {{"N", N_}});
    emit(out_, schema_.hasUnique() ? kRowsOpen : kListOpen, {{"N", N_}});
    if (Error e = writeRows()) return e;
    emit(out_, kLiteralClose);
    if (schema_.hasUnique()) emit(out_, kMapBuilder, {{"N", N_}, {"U", schema_.uniqueColumn().field}});
    writeLinks();
    writeHotFunction();
    return std::nullopt;
  }

 private:
  // Rows from the fifth on; cells beyond the name row are not read, and a
  // cell that a row does not reach reads as the empty text.
  Error writeRows() {
    const xlsx::Sheet& sheet = sheets_[0];
    for (uint32_t r = 4; r < sheet.rowCount(); ++r) {
      const xlsx::Row row = sheet.row(r);
      if (!keepsRow(row.text(0), scratch_)) continue;
      ++values_.records;
      out_ += kRowOpenHead;
      out_ += N_;
      out_ += kRowOpenTail;
      for (uint32_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c].named()) continue;
        if (Error e = writeValue(r + 1, c, row.text(c))) return e;
      }
      out_ += kRowClose;
    }
    return std::nullopt;
  }

  Error writeValue(uint32_t row_no, uint32_t c, std::string_view display) {
    const Column& column = columns_[c];
    const std::string_view v = valueText(cleanedText(display, scratch_), column);
    const auto fail = [&](std::string_view format) { return mainSheetMessage(format, sf_, row_no, c + 1, v); };
    switch (column.base) {
      case BaseType::Int:
      case BaseType::Const: {
        if (v.empty()) {
          out_ += '0';
        } else if (auto value = intValue(v)) {
          appendInt(out_, *value);
        } else {
          return fail(kIntMessage);
        }
        out_ += kSeparator;
        return std::nullopt;
      }
      case BaseType::Bool: {
        auto value = booleanText(v);
        if (!value) return fail(kBoolMessage);
        out_ += *value ? "true" : "false";
        out_ += kSeparator;
        return std::nullopt;
      }
      case BaseType::Float: {
        auto value = float32Constant(v);
        if (!value) return fail(kFloatMessage);
        out_ += *value;
        out_ += kSeparator;
        return std::nullopt;
      }
      case BaseType::String:
        appendGoQuoted(out_, v);
        out_ += kSeparator;
        return std::nullopt;
      case BaseType::Unique: {
        auto value = decimalInteger(v);
        if (!value || *value < 0 || !fitsInt32(*value)) return fail(kUniqueMessage);
        if (!unique_values_[c].insert(*value).second) return fail(kDuplicateMessage);
        values_.keys.push_back(int32_t(*value));
        appendInt(out_, *value);
        out_ += kSeparator;
        return std::nullopt;
      }
      case BaseType::Referer: {
        auto value = decimalInteger(v);
        if (!value || !fitsInt32(*value)) return fail(kRefererMessage);
        values_.referer_cells.push_back({c + 1, row_no, int32_t(*value), std::string(v)});
        if (linked_later_.contains(c)) {
          link_keys_[c].push_back(int32_t(*value));
          out_ += "nil,";
          return std::nullopt;
        }
        out_ += "cnf";
        out_ += column.field;
        out_ += '[';
        appendInt(out_, *value);
        out_ += "],";
        return std::nullopt;
      }
      case BaseType::Json:
        out_ += column.json_type;
        out_ += "{source:";
        appendGoRawOrQuoted(out_, v);
        out_ += "}";
        out_ += kSeparator;
        return std::nullopt;
      case BaseType::Sheet:
        if (v == "-") {
          out_ += "nil";
          out_ += kSeparator;
          return std::nullopt;
        }
        return writeSheetReference(row_no, c, v);
    }
    return std::nullopt;
  }

  // A nested record literal from row `v` of the sheet that column `c` reads.
  Error writeSheetReference(uint32_t row_no, uint32_t c, std::string_view v) {
    const Column& column = columns_[c];
    const int64_t sheet_no = column.referenced_sheet;  // checked by the header pass
    const xlsx::Sheet& sheet = sheets_[size_t(sheet_no - 1)];
    const auto ref_row = decimalInteger(v);
    if (!ref_row || *ref_row < 5 || *ref_row > int64_t(sheet.rowCount())) {
      return mainSheetMessage(kSheetMessage, sf_, row_no, c + 1, v);
    }
    const xlsx::Row row = sheet.row(uint32_t(*ref_row - 1));
    const std::vector<Column>& nested = schema_.sheets[size_t(sheet_no - 1)].columns;
    out_ += kNestedOpen;
    out_ += column.field;
    out_ += '{';
    bool first = true;
    for (uint32_t cc = 0; cc < nested.size(); ++cc) {
      const Column& target = nested[cc];
      if (!target.named()) continue;
      const std::string_view nv = valueText(cleanedText(row.text(cc), nested_scratch_), target);
      const auto fail = [&](std::string_view format) {
        return referencedSheetMessage(format, sf_, sheet_no, *ref_row, cc + 1, nv);
      };
      if (!first) out_ += kSeparator;
      first = false;
      if (!fillsNestedRecord(target)) return fail(kNestedTypeMessage);
      if (Error e = writeNestedValue(target, nv, fail)) return e;
    }
    out_ += kNestedClose;
    if (c + 1 != columns_.size()) out_ += kAfterNested;
    return std::nullopt;
  }

  template <typename Fail>
  Error writeNestedValue(const Column& target, std::string_view nv, const Fail& fail) {
    switch (target.base) {
      case BaseType::Int: {
        auto value = intValue(nv);
        if (!value) return fail(kNestedIntMessage);
        appendInt(out_, *value);
        return std::nullopt;
      }
      case BaseType::Bool: {
        auto value = booleanText(nv);
        if (!value) return fail(kNestedBoolMessage);
        out_ += *value ? "true" : "false";
        return std::nullopt;
      }
      case BaseType::Float: {
        auto value = float32Constant(nv);
        if (!value) return fail(kNestedFloatMessage);
        out_ += *value;
        return std::nullopt;
      }
      case BaseType::String:
        appendGoQuoted(out_, nv);
        return std::nullopt;
      case BaseType::Const:
      case BaseType::Unique:
      case BaseType::Json:
      case BaseType::Sheet:
      case BaseType::Referer:
        break;  // refused by fillsNestedRecord
    }
    return fail(kNestedTypeMessage);
  }

  void writeLinks() {
    if (linked_later_.empty()) return;
    std::string links;
    for (size_t c : linked_later_) {
      std::string keys;
      for (int32_t key : link_keys_[c]) {
        if (!keys.empty()) keys += ", ";
        appendInt(keys, key);
      }
      const std::string& F = columns_[c].field;
      emit(out_, kLinkKeys, {{"N", N_}, {"F", F}, {"keys", keys}});
      emit(links, kLink, {{"N", N_}, {"F", F}});
    }
    emit(out_, kLinkInit, {{"N", N_}, {"links", links}});
  }

  void writeHotFunction() {
    std::string json_fields;
    for (const Column& column : columns_) {
      if (!column.named() || column.base != BaseType::Json) continue;
      emit(json_fields, kHotJsonField,
           {{"F", column.field},
            {"t", jsonDecodeVariable(column.json_type)},
            {"E", jsonElementType(column.json_type)}});
    }
    emit(out_, kHotFunction, {{"N", N_}, {"json_fields", json_fields}});
  }

  std::string& out_;
  const std::string& sf_;
  const std::vector<xlsx::Sheet>& sheets_;
  const WorkbookSchema& schema_;
  const std::string& N_;
  const std::vector<Column>& columns_;
  const LinkedLater& linked_later_;
  TableValues& values_;
  std::vector<std::unordered_set<int64_t>> unique_values_;  // per column, the keys written so far
  std::vector<std::vector<int32_t>> link_keys_;              // per column linked later, its keys
  std::string scratch_;
  std::string nested_scratch_;
};

}  // namespace

Error writeDataLiteral(std::string& out, const std::string& sf, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LinkedLater& linked_later, TableValues& values) {
  return LiteralWriter(out, sf, workbook, schema, linked_later, values).write();
}

}  // namespace defgen::table
