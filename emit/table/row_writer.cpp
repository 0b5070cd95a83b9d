#include "emit/table/row_writer.h"

#include <charconv>
#include <limits>
#include <optional>

#include "emit/go_literal.h"
#include "emit/table/data_messages.h"
#include "emit/table/value_text.h"
#include "schema/decimal_integer.h"

namespace defgen::table {

namespace {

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

bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The messages of the scalar values of one sheet: the main sheet's, or
// those of a referenced sheet.
struct ScalarMessages {
  std::string_view int_value;
  std::string_view bool_value;
  std::string_view float_value;
};

constexpr ScalarMessages kMainSheetScalars{kIntMessage, kBoolMessage, kFloatMessage};
constexpr ScalarMessages kNestedScalars{kNestedIntMessage, kNestedBoolMessage, kNestedFloatMessage};

bool isScalar(BaseType base) {
  return base == BaseType::Int || base == BaseType::Const || base == BaseType::Bool || base == BaseType::Float ||
         base == BaseType::String;
}

// Appends the Go constant of scalar value `v` (int, const, bool, float or
// string; a string only `with_text`, since texts cannot fail). The message
// format out of `messages` when it does not convert, and nothing appended.
std::optional<std::string_view> appendScalar(std::string& out, BaseType base, std::string_view v, bool with_text,
                                             const ScalarMessages& messages) {
  switch (base) {
    case BaseType::Int:
    case BaseType::Const: {
      auto value = intValue(v);
      if (!value) return messages.int_value;
      appendInt(out, *value);
      return std::nullopt;
    }
    case BaseType::Bool: {
      auto value = booleanText(v);
      if (!value) return messages.bool_value;
      out += *value ? "true" : "false";
      return std::nullopt;
    }
    case BaseType::Float: {
      auto value = float32Constant(v);
      if (!value) return messages.float_value;
      out += *value;
      return std::nullopt;
    }
    case BaseType::String:
      if (with_text) appendGoQuoted(out, v);
      return std::nullopt;
    case BaseType::Unique:
    case BaseType::Json:
    case BaseType::Sheet:
    case BaseType::Referer: break;  // no scalar: isScalar is false
  }
  return std::nullopt;
}

// Formats the rows of one range.
class RowWriter {
 public:
  RowWriter(LiteralContext& context, RowRange& range)
      : context_(context), range_(range), out_(range.text), columns_(context.columns) {
    range_.link_keys.resize(columns_.size());
  }

  void writeRows() {
    const xlsx::Sheet& sheet = context_.sheets[0];
    for (uint32_t r = range_.first_row; r < range_.end_row; ++r) {
      const xlsx::Row row = sheet.row(r);
      if (!keepsRow(row.text(0), scratch_)) continue;
      const size_t row_start = out_.size();
      ++range_.records;
      out_ += kRowOpenHead;
      out_ += context_.table_name;
      out_ += kRowOpenTail;
      row_failed_ = false;
      for (uint32_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c].named()) continue;
        if (Error e = writeValue(r + 1, c, row.text(c))) {
          if (context_.every_error) {
            gather(r + 1, c, std::move(*e));
            continue;
          }
          range_.error = std::move(e);
          range_.error_row = r + 1;
          range_.error_column = c;
          return;
        }
      }
      // A row with an error is no record; the next row follows its start.
      if (row_failed_) {
        out_.resize(row_start);
        continue;
      }
      out_ += kRowClose;
      keepWithinBound(row_start);
    }
  }

 private:
  void gather(uint32_t row_no, uint32_t c, std::string text) {
    range_.errors.push_back({row_no, c, std::move(text)});
    row_failed_ = true;
  }

  // Past the bound the rows are still checked, so that the first value that
  // does not convert is found wherever it is, but their text is dropped.
  void keepWithinBound(size_t row_start) {
    if (context_.compact) {
      out_.resize(row_start);  // a single range is written after the text before it
      return;
    }
    const uint64_t row_size = out_.size() - row_start;
    const uint64_t size = context_.head_size + (context_.rows_size += row_size);
    if (size > context_.bound) context_.too_large = true;
    if (context_.too_large) out_.clear();
  }

  Error writeValue(uint32_t row_no, uint32_t c, std::string_view display) {
    const Column& column = columns_[c];
    const std::string_view v = valueText(cleanedText(display, scratch_), column);
    const auto fail = [&](std::string_view format) {
      return mainSheetMessage(format, context_.workbook_path, row_no, c + 1, v);
    };
    if (isScalar(column.base)) {
      // Texts past the bound are not even formatted.
      if (column.base == BaseType::String && context_.dropsText()) return std::nullopt;
      // An empty int of the main sheet is 0.
      if (v.empty() && (column.base == BaseType::Int || column.base == BaseType::Const)) {
        out_ += '0';
      } else if (auto format = appendScalar(out_, column.base, v, true, kMainSheetScalars)) {
        return fail(*format);
      }
      out_ += kSeparator;
      return std::nullopt;
    }
    switch (column.base) {
      case BaseType::Unique: {
        // Duplicates are found once every range is formatted.
        auto value = decimalInteger(v);
        if (!value || *value < 0 || !fitsInt32(*value)) {
          range_.unread_key = true;
          return fail(kUniqueMessage);
        }
        range_.keys.push_back(int32_t(*value));
        range_.key_rows.push_back(row_no);
        appendInt(out_, *value);
        out_ += kSeparator;
        return std::nullopt;
      }
      case BaseType::Referer: {
        auto value = decimalInteger(v);
        if (!value || !fitsInt32(*value)) return fail(kRefererMessage);
        range_.referer_cells.push_back({c + 1, row_no, int32_t(*value), std::string(v)});
        if (context_.linked_later.contains(c)) {
          range_.link_keys[c].push_back(int32_t(*value));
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
        if (context_.dropsText()) return std::nullopt;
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
      case BaseType::Int:
      case BaseType::Const:
      case BaseType::Bool:
      case BaseType::Float:
      case BaseType::String: break;  // scalars, above
    }
    return std::nullopt;
  }

  // A nested record literal from row `v` of the sheet that column `c` reads.
  Error writeSheetReference(uint32_t row_no, uint32_t c, std::string_view v) {
    const Column& column = columns_[c];
    const int64_t sheet_no = column.referenced_sheet;  // checked by the header pass
    const xlsx::Sheet& sheet = context_.sheets[size_t(sheet_no - 1)];
    const auto ref_row = decimalInteger(v);
    if (!ref_row || *ref_row < 5 || *ref_row > int64_t(sheet.rowCount())) {
      return mainSheetMessage(kSheetMessage, context_.workbook_path, row_no, c + 1, v);
    }
    const xlsx::Row row = sheet.row(uint32_t(*ref_row - 1));
    const std::vector<Column>& nested = context_.schema.sheets[size_t(sheet_no - 1)].columns;
    out_ += kNestedOpen;
    out_ += column.field;
    out_ += '{';
    bool first = true;
    for (uint32_t cc = 0; cc < nested.size(); ++cc) {
      const Column& target = nested[cc];
      if (!target.named()) continue;
      const std::string_view nv = valueText(cleanedText(row.text(cc), nested_scratch_), target);
      const auto fail = [&](std::string_view format) {
        return referencedSheetMessage(format, context_.workbook_path, sheet_no, *ref_row, cc + 1, nv);
      };
      if (!first) out_ += kSeparator;
      first = false;
      // Each cell of the row that does not convert is its own error.
      Error e;
      if (!fillsNestedRecord(target)) {
        e = fail(kNestedTypeMessage);
      } else if (auto format = appendScalar(out_, target.base, nv, !context_.dropsText(), kNestedScalars)) {
        e = fail(*format);
      }
      if (e) {
        if (!context_.every_error) return e;
        gather(row_no, c, std::move(*e));
      }
    }
    out_ += kNestedClose;
    if (c + 1 != columns_.size()) out_ += kAfterNested;
    return std::nullopt;
  }

  LiteralContext& context_;
  RowRange& range_;
  std::string& out_;
  const std::vector<Column>& columns_;
  std::string scratch_;
  std::string nested_scratch_;
  bool row_failed_ = false;  // a value of the row being written did not convert
};

}  // namespace

void appendInt(std::string& out, int64_t value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

void writeRowRange(LiteralContext& context, RowRange& range) { RowWriter(context, range).writeRows(); }

}  // namespace defgen::table
