#include "emit/table/data_literal.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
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
// the last brace, which is the table file's last byte. It prints nothing:
// package initialisation must leave standard output to the server. The
// record's type `t` is declared only for the json field blocks that read it
// (Go refuses an unused variable).
constexpr std::string_view kHotFunction =
    "\n"
    "\tfunc $N$_hot() {\n"
    "\t\tfor _, val := range cnf$N$\t{\n"
    "\t\t\tv := reflect.ValueOf(*val)\n"
    "$type_of$"
    "\t\t\tfor k := 0; k < v.NumField(); k++ {\n"
    "\t\t\t\tif strings.Contains(v.Field(k).Type().String(), \"_Json\") {"
    "$json_fields$"
    "}\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}";

constexpr std::string_view kHotTypeOf = "\t\t\tt := reflect.TypeOf(*val)\n";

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

// A value that does not convert, at its main sheet cell (for a cell of a
// referenced sheet: the cell that names its row).
struct CellError {
  uint32_t row = 0;     // 1-based
  uint32_t column = 0;  // 0-based
  std::string text;
};

bool beforeInSheet(const CellError& a, const CellError& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// The text of one range of the main sheet's rows and what those rows held,
// formatted on its own so that ranges can be formatted side by side.
struct RowsPart {
  uint32_t first_row = 0;  // 0-based, the first of the range
  uint32_t end_row = 0;    // 0-based, past the last
  std::string text;
  size_t records = 0;
  std::vector<int32_t> keys;      // values of the unique column, in row order
  std::vector<uint32_t> key_rows;  // the 1-based row of each key
  std::vector<RefererCell> referer_cells;
  std::vector<std::vector<int32_t>> link_keys;  // per column linked later, its keys
  Error error;  // the first value of the range that does not convert
  uint32_t error_row = 0;     // its 1-based row
  uint32_t error_column = 0;  // its 0-based column
  // When every error is gathered, instead: each value that does not convert.
  std::vector<CellError> errors;
  bool unread_key = false;  // a unique value among them
};

// What every range reads, and the size of the table file so far.
struct LiteralContext {
  const std::string& sf;
  const std::vector<xlsx::Sheet>& sheets;
  const WorkbookSchema& schema;
  const std::string& N;
  const std::vector<Column>& columns;
  const LinkedLater& linked_later;
  uint64_t bound;                       // the largest table file written
  uint64_t head_size;                   // the table file before the rows
  std::atomic<uint64_t> rows_size = 0;  // the rows formatted so far, in all ranges
  std::atomic<bool> too_large = false;  // past kTableFileBound: rows are checked, no longer kept
  bool every_error = false;             // a failing value does not end the rows (see writeDataLiteral)
};

// Formats the rows of one range.
class RowWriter {
 public:
  RowWriter(LiteralContext& context, RowsPart& part)
      : context_(context), part_(part), out_(part.text), columns_(context.columns) {
    part_.link_keys.resize(columns_.size());
  }

  void writeRows() {
    const xlsx::Sheet& sheet = context_.sheets[0];
    for (uint32_t r = part_.first_row; r < part_.end_row; ++r) {
      const xlsx::Row row = sheet.row(r);
      if (!keepsRow(row.text(0), scratch_)) continue;
      const size_t row_start = out_.size();
      ++part_.records;
      out_ += kRowOpenHead;
      out_ += context_.N;
      out_ += kRowOpenTail;
      row_failed_ = false;
      for (uint32_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c].named()) continue;
        if (Error e = writeValue(r + 1, c, row.text(c))) {
          if (context_.every_error) {
            gather(r + 1, c, std::move(*e));
            continue;
          }
          part_.error = std::move(e);
          part_.error_row = r + 1;
          part_.error_column = c;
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
    part_.errors.push_back({row_no, c, std::move(text)});
    row_failed_ = true;
  }

  // Past the bound the rows are still checked, so that the first value that
  // does not convert is found wherever it is, but their text is dropped.
  void keepWithinBound(size_t row_start) {
    const uint64_t row_size = out_.size() - row_start;
    const uint64_t size = context_.head_size + (context_.rows_size += row_size);
    if (size > context_.bound) context_.too_large = true;
    if (context_.too_large) out_.clear();
  }

  Error writeValue(uint32_t row_no, uint32_t c, std::string_view display) {
    const Column& column = columns_[c];
    const std::string_view v = valueText(cleanedText(display, scratch_), column);
    const auto fail = [&](std::string_view format) { return mainSheetMessage(format, context_.sf, row_no, c + 1, v); };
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
        // Texts cannot fail: past the bound they are not even formatted.
        if (context_.too_large) return std::nullopt;
        appendGoQuoted(out_, v);
        out_ += kSeparator;
        return std::nullopt;
      case BaseType::Unique: {
        // Duplicates are found once every range is formatted.
        auto value = decimalInteger(v);
        if (!value || *value < 0 || !fitsInt32(*value)) {
          part_.unread_key = true;
          return fail(kUniqueMessage);
        }
        part_.keys.push_back(int32_t(*value));
        part_.key_rows.push_back(row_no);
        appendInt(out_, *value);
        out_ += kSeparator;
        return std::nullopt;
      }
      case BaseType::Referer: {
        auto value = decimalInteger(v);
        if (!value || !fitsInt32(*value)) return fail(kRefererMessage);
        part_.referer_cells.push_back({c + 1, row_no, int32_t(*value), std::string(v)});
        if (context_.linked_later.contains(c)) {
          part_.link_keys[c].push_back(int32_t(*value));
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
        if (context_.too_large) return std::nullopt;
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
    const xlsx::Sheet& sheet = context_.sheets[size_t(sheet_no - 1)];
    const auto ref_row = decimalInteger(v);
    if (!ref_row || *ref_row < 5 || *ref_row > int64_t(sheet.rowCount())) {
      return mainSheetMessage(kSheetMessage, context_.sf, row_no, c + 1, v);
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
        return referencedSheetMessage(format, context_.sf, sheet_no, *ref_row, cc + 1, nv);
      };
      if (!first) out_ += kSeparator;
      first = false;
      // Each cell of the row that does not convert is its own error.
      if (Error e = fillsNestedRecord(target) ? writeNestedValue(target, nv, fail) : fail(kNestedTypeMessage)) {
        if (!context_.every_error) return e;
        gather(row_no, c, std::move(*e));
      }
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
        if (!context_.too_large) appendGoQuoted(out_, nv);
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

  LiteralContext& context_;
  RowsPart& part_;
  std::string& out_;
  const std::vector<Column>& columns_;
  std::string scratch_;
  std::string nested_scratch_;
  bool row_failed_ = false;  // a value of the row being written did not convert
};

// The row and key of a unique value that an earlier row holds too.
struct Duplicate {
  uint32_t row;
  int32_t key;
};

class KeySet {
 public:
  // Keys are at least 0; a dense range is kept as bits, others in a hash set.
  KeySet(int32_t low, int32_t high, size_t count) {
    const uint64_t span = uint64_t(high) - uint64_t(low) + 1;
    if (span <= 64 * uint64_t(count) + (uint64_t(1) << 20)) {
      low_ = low;
      bits_.assign(size_t(span), false);
    } else {
      hashed_.reserve(count);
    }
  }
  // False when `key` was inserted before.
  bool insert(int32_t key) {
    if (bits_.empty()) return hashed_.insert(key).second;
    auto bit = bits_[size_t(key - low_)];
    if (bit) return false;
    bit = true;
    return true;
  }

 private:
  int32_t low_ = 0;
  std::vector<bool> bits_;
  std::unordered_set<int32_t> hashed_;
};

// Calls `visit` with each unique value that an earlier row holds too, in row
// order, as long as it returns true.
template <typename Visit>
void visitDuplicates(const std::vector<RowsPart>& parts, Visit visit) {
  size_t count = 0;
  int32_t low = INT32_MAX, high = 0;
  for (const RowsPart& part : parts) {
    count += part.keys.size();
    for (int32_t key : part.keys) {
      low = std::min(low, key);
      high = std::max(high, key);
    }
  }
  if (count < 2) return;
  KeySet seen(low, high, count);
  for (const RowsPart& part : parts) {
    for (size_t i = 0; i < part.keys.size(); ++i) {
      if (!seen.insert(part.keys[i]) && !visit(Duplicate{part.key_rows[i], part.keys[i]})) return;
    }
  }
}

// The first duplicate within the rows before (`limit_row`, `limit_column`);
// nullopt when none.
std::optional<Duplicate> firstDuplicate(const std::vector<RowsPart>& parts, uint32_t limit_row, uint32_t limit_column,
                                        uint32_t unique_column) {
  std::optional<Duplicate> found;
  visitDuplicates(parts, [&](const Duplicate& d) {
    if (d.row < limit_row || (d.row == limit_row && unique_column <= limit_column)) found = d;
    return false;
  });
  return found;
}

// Rows per range of a large table; a smaller table is one range.
constexpr uint32_t kRowsPerPart = 4096;

// More than the text after the rows needs, but for the link keys.
constexpr size_t kTailRoom = 64 << 10;

class LiteralWriter {
 public:
  LiteralWriter(std::string& out, const std::string& sf, const xlsx::Workbook& workbook, const WorkbookSchema& schema,
                const LinkedLater& linked_later, Workers* workers, uint64_t bound, const TextSink* sink,
                TableValues& values, std::vector<std::string>* every_error)
      : out_(out),
        sink_(sink),
        context_{sf, workbook.sheets(), schema, schema.tableName(), schema.main().columns, linked_later, bound, 0},
        workers_(workers),
        values_(values),
        every_error_(every_error) {
    context_.every_error = every_error != nullptr;
  }

  Error write() {
    values_ = TableValues{};
    emit(out_, kDeclarations, {{"N", context_.N}});
    emit(out_, context_.schema.hasUnique() ? kRowsOpen : kListOpen, {{"N", context_.N}});
    if (Error e = writeRows()) return e;
    // The text before the rows and the rows may have gone to the sink
    // already; their size is counted, what follows them is in `out_`.
    const size_t tail_start = out_.size();
    emit(out_, kLiteralClose);
    const WorkbookSchema& schema = context_.schema;
    if (schema.hasUnique()) emit(out_, kMapBuilder, {{"N", context_.N}, {"U", schema.uniqueColumn().field}});
    writeLinks();
    writeHotFunction();
    const uint64_t size = context_.head_size + context_.rows_size + (out_.size() - tail_start);
    if (size > context_.bound) {
      if (every_error_ != nullptr) every_error_->push_back(*tableFileTooLarge());
      return tableFileTooLarge();
    }
    return std::nullopt;
  }

 private:
  // The rows in ranges, side by side when there are workers and enough
  // rows, then joined in row order. The outcome is the one of formatting
  // the rows in order: the first value that does not convert, in row and
  // column order, whichever range holds it; a table file past the bound
  // fails only when every value converts.
  Error writeRows() {
    const uint32_t rows = context_.sheets[0].rowCount();
    std::vector<RowsPart> parts;
    const uint32_t per_part = workers_ != nullptr && workers_->threads() > 0 ? kRowsPerPart : UINT32_MAX;
    for (uint32_t first = 4; first < rows; first = parts.back().end_row) {
      parts.emplace_back();
      parts.back().first_row = first;
      parts.back().end_row = rows - first > per_part ? first + per_part : rows;
    }
    context_.head_size = out_.size();
    if (parts.size() == 1) {
      // One range is written in place, after the text before it.
      parts[0].text.swap(out_);
      RowWriter(context_, parts[0]).writeRows();
      parts[0].text.swap(out_);
    } else if (!parts.empty()) {
      if (sink_ != nullptr) {
        (*sink_)(out_);
        out_.clear();
      }
      std::mutex flush_mutex;
      size_t flushed = 0;  // ranges handed to the sink, in order
      std::vector<char> formatted(parts.size(), 0);
      workers_->forEach(parts.size(), [&](size_t i) {
        RowWriter(context_, parts[i]).writeRows();
        if (sink_ == nullptr) return;
        // Each range goes to the sink once those before it have: the file
        // is written while later ranges are still formatted.
        std::lock_guard<std::mutex> lock(flush_mutex);
        formatted[i] = 1;
        for (; flushed < parts.size() && formatted[flushed]; ++flushed) {
          RowsPart& part = parts[flushed];
          if (!part.error && !context_.too_large) (*sink_)(part.text);
          std::string().swap(part.text);
        }
      });
    }

    const Error first = every_error_ != nullptr ? gatherErrors(parts) : firstError(parts);
    // Gathering every error, what the rows held is kept all the same.
    if (first && every_error_ == nullptr) return first;

    // Room for the text after the rows too (the links hold a key per
    // record), so that the large text is never copied to grow.
    size_t size = kTailRoom;
    for (const RowsPart& part : parts) size += part.text.size() + part.records * 12 * context_.linked_later.size();
    if (!first && out_.capacity() < out_.size() + size) out_.reserve(out_.size() + size);
    for (RowsPart& part : parts) {
      if (!first) out_ += part.text;
      std::string().swap(part.text);
      if (part.unread_key) values_.keys_complete = false;
      values_.records += part.records;
      values_.keys.insert(values_.keys.end(), part.keys.begin(), part.keys.end());
      std::move(part.referer_cells.begin(), part.referer_cells.end(), std::back_inserter(values_.referer_cells));
      link_keys_.resize(context_.columns.size());
      for (size_t c = 0; c < part.link_keys.size(); ++c) {
        link_keys_[c].insert(link_keys_[c].end(), part.link_keys[c].begin(), part.link_keys[c].end());
      }
    }
    return first;
  }

  // The first value that does not convert, in row and column order, the
  // duplicates of unique values included; then a table file past the bound.
  Error firstError(const std::vector<RowsPart>& parts) const {
    const RowsPart* failed = nullptr;
    for (const RowsPart& part : parts) {
      if (part.error) {
        failed = &part;
        break;
      }
    }
    if (context_.schema.hasUnique()) {
      const uint32_t unique = uint32_t(context_.schema.main().unique_column - 1);
      const auto duplicate = firstDuplicate(parts, failed != nullptr ? failed->error_row : UINT32_MAX,
                                            failed != nullptr ? failed->error_column : UINT32_MAX, unique);
      if (duplicate) return duplicateMessage(duplicate->row, unique);
    }
    if (failed != nullptr) return failed->error;
    if (context_.too_large) return tableFileTooLarge();
    return std::nullopt;
  }

  // The same for every error, appended to every_error_ in row and column
  // order: the values that do not convert and each duplicate, the message
  // of a referenced sheet's cell once; then a table file past the bound.
  Error gatherErrors(const std::vector<RowsPart>& parts) const {
    std::vector<CellError> cells;
    for (const RowsPart& part : parts) cells.insert(cells.end(), part.errors.begin(), part.errors.end());
    if (context_.schema.hasUnique()) {
      const uint32_t unique = uint32_t(context_.schema.main().unique_column - 1);
      std::vector<CellError> duplicates;
      visitDuplicates(parts, [&](const Duplicate& d) {
        duplicates.push_back({d.row, unique, *duplicateMessage(d.row, unique)});
        return true;
      });
      std::vector<CellError> merged;
      merged.reserve(cells.size() + duplicates.size());
      std::merge(cells.begin(), cells.end(), duplicates.begin(), duplicates.end(), std::back_inserter(merged),
                 beforeInSheet);
      cells.swap(merged);
    }
    const size_t start = every_error_->size();
    std::unordered_set<std::string> listed;
    for (CellError& cell : cells) {
      if (listed.insert(cell.text).second) every_error_->push_back(std::move(cell.text));
    }
    if (context_.too_large) every_error_->push_back(*tableFileTooLarge());
    if (every_error_->size() == start) return std::nullopt;
    return (*every_error_)[start];
  }

  // The message of a unique value that an earlier row holds too, with the
  // cell's value text as the row writer reads it.
  Error duplicateMessage(uint32_t row_no, uint32_t c) const {
    std::string scratch;
    const Column& column = context_.columns[c];
    const std::string_view display = context_.sheets[0].row(row_no - 1).text(c);
    const std::string_view v = valueText(cleanedText(display, scratch), column);
    return mainSheetMessage(kDuplicateMessage, context_.sf, row_no, c + 1, v);
  }

  Error tableFileTooLarge() const {
    return tableFileTooLargeMessage(context_.sf, context_.bound);
  }

  void writeLinks() {
    const LinkedLater& linked_later = context_.linked_later;
    if (linked_later.empty()) return;
    link_keys_.resize(context_.columns.size());
    std::string links;
    for (size_t c : linked_later) {
      std::string keys;
      for (int32_t key : link_keys_[c]) {
        if (!keys.empty()) keys += ", ";
        appendInt(keys, key);
      }
      const std::string& F = context_.columns[c].field;
      emit(out_, kLinkKeys, {{"N", context_.N}, {"F", F}, {"keys", keys}});
      emit(links, kLink, {{"N", context_.N}, {"F", F}});
    }
    emit(out_, kLinkInit, {{"N", context_.N}, {"links", links}});
  }

  void writeHotFunction() {
    std::string json_fields;
    for (const Column& column : context_.columns) {
      if (!column.named() || column.base != BaseType::Json) continue;
      emit(json_fields, kHotJsonField,
           {{"F", column.field},
            {"t", jsonDecodeVariable(column.json_type)},
            {"E", jsonElementType(column.json_type)}});
    }
    const std::string_view type_of = json_fields.empty() ? "" : kHotTypeOf;
    emit(out_, kHotFunction, {{"N", context_.N}, {"type_of", type_of}, {"json_fields", json_fields}});
  }

  std::string& out_;
  const TextSink* sink_;
  LiteralContext context_;
  Workers* workers_;
  TableValues& values_;
  std::vector<std::string>* every_error_;
  std::vector<std::vector<int32_t>> link_keys_;  // per column linked later, its keys
};

}  // namespace

Error writeDataLiteral(std::string& out, const std::string& sf, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LinkedLater& linked_later, TableValues& values) {
  return writeDataLiteral(out, sf, workbook, schema, linked_later, nullptr, kTableFileBound, nullptr, values, nullptr);
}

Error writeDataLiteral(std::string& out, const std::string& sf, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LinkedLater& linked_later, Workers* workers, uint64_t bound,
                       const TextSink* sink, TableValues& values, std::vector<std::string>* every_error) {
  return LiteralWriter(out, sf, workbook, schema, linked_later, workers, bound, sink, values, every_error).write();
}

}  // namespace defgen::table
