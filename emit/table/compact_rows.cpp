#include "emit/table/compact_rows.h"

#include <algorithm>
#include <vector>

#include "emit/go_literal.h"
#include "emit/table/row_writer.h"
#include "emit/table/value_text.h"
#include "emit/template.h"
#include "schema/decimal_integer.h"

namespace defgen::table {

namespace {

constexpr std::string_view kCollection = "var $name$ = $N$_decode()\r\n";

constexpr std::string_view kLinkKeysDeclaration = "var $N$_$F$_keys []int32\r\n";

// The decode function reads one record per line of the text constant, parts
// of the text side by side; the reader panics, naming the table file and
// line, on a text that the generator did not write. The records are made in
// one allocation, which spares the garbage collector at start-up.
constexpr std::string_view kDecodeFunction =
    "\r\n"
    "\r\n"
    "// $N$_decode reads the records of $N$_text, one line per record.\r\n"
    "func $N$_decode() []*$N$ {\r\n"
    "\tparts, n := compactParts(`$file$`, $line$, $N$_text[:])\r\n"
    "\trecords := make([]$N$, n)\r\n"
    "\trows := make([]*$N$, n)\r\n"
    "$link_keys$"
    "\tdecodeCompactParts(parts, func(r *compactRows, i int) {\r\n"
    "\t\titm := &records[i]\r\n"
    "$fields$"
    "\t\tr.end()\r\n"
    "\t\trows[i] = itm\r\n"
    "\t})\r\n"
    "\treturn rows\r\n"
    "}\r\n";

constexpr std::string_view kMakeLinkKeys = "\t$N$_$F$_keys = make([]int32, n)\r\n";

constexpr std::string_view kIntField = "\t\titm.$F$ = r.readInt32()\r\n";
constexpr std::string_view kBoolField = "\t\titm.$F$ = r.readBool()\r\n";
constexpr std::string_view kFloatField = "\t\titm.$F$ = r.readFloat32()\r\n";
constexpr std::string_view kTextField = "\t\titm.$F$ = r.readText()\r\n";
constexpr std::string_view kJsonField = "\t\titm.$F$ = $T${source: r.readText()}\r\n";
constexpr std::string_view kRefererField = "\t\titm.$F$ = cnf$F$[r.readInt32()]\r\n";
constexpr std::string_view kLinkedRefererField = "\t\t$N$_$F$_keys[i] = r.readInt32()\r\n";
constexpr std::string_view kSheetField =
    "\t\tif r.readPresent() {\r\n"
    "\t\t\titm.$F$ = &$F${$values$}\r\n"
    "\t\t}\r\n";

// The records stand one per line between the backquotes of raw strings,
// parts of whole records; Go drops the carriage returns of a raw string, so
// the parts hold "\n" line ends whatever a checkout does to them.
constexpr std::string_view kTextOpen =
    "\r\n// $N$_text holds the records of $N$, one line per record, in parts.\r\nvar $N$_text = [...]string{`\r\n";
constexpr std::string_view kPartBreak = "`, `\r\n";
constexpr std::string_view kTextClose = "`}\r\n";

// Where the text is cut into parts. Go's compiler grows its buffer for a
// token by 1 MiB at a time past 1 MiB, so that one string of the whole text
// costs time that grows with its square; parts of about 256 KiB build in
// linear time and are decoded side by side. A part ends after a record
// whose text's hash falls below its length in 256 KiB, so that a cut
// depends on the record alone: a changed, added or removed row moves no
// other cut (beyond the first 16 KiB after a cut, and past 1 MiB, which
// are cut by size).
constexpr uint64_t kAveragePartBytes = 256 << 10;
constexpr uint64_t kLeastPartBytes = 16 << 10;
constexpr uint64_t kMostPartBytes = 1 << 20;

constexpr char kValueSeparator = '\t';
constexpr std::string_view kLineEnd = "\r\n";

// Rows per range formatted on a worker.
constexpr uint32_t kRowsPerRange = 4096;

// The reader for a nested value of type `column`.
std::string_view nestedReader(const Column& column) {
  switch (column.base) {
    case BaseType::Int: return "r.readInt32()";
    case BaseType::Bool: return "r.readBool()";
    case BaseType::Float: return "r.readFloat32()";
    default: return "r.readText()";  // a string: fillsNestedRecord admits nothing else
  }
}

std::string sheetFieldValues(const WorkbookSchema& schema, const Column& column) {
  std::string values;
  for (const Column& target : schema.sheets[size_t(column.referenced_sheet - 1)].columns) {
    if (!target.named()) continue;
    if (!values.empty()) values += ", ";
    values += nestedReader(target);
  }
  return values;
}

std::string decodeFields(const WorkbookSchema& schema, const LateLinkedColumns& linked_later) {
  const std::string& table_name = schema.tableName();
  const std::vector<Column>& columns = schema.main().columns;
  std::string fields;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (!column.named()) continue;
    const std::string& F = column.field;
    switch (column.base) {
      case BaseType::Int:
      case BaseType::Const:
      case BaseType::Unique: emit(fields, kIntField, {{"F", F}}); break;
      case BaseType::Bool: emit(fields, kBoolField, {{"F", F}}); break;
      case BaseType::Float: emit(fields, kFloatField, {{"F", F}}); break;
      case BaseType::String: emit(fields, kTextField, {{"F", F}}); break;
      case BaseType::Json: emit(fields, kJsonField, {{"F", F}, {"T", column.json_type}}); break;
      case BaseType::Referer:
        emit(fields, linked_later.contains(c) ? kLinkedRefererField : kRefererField, {{"N", table_name}, {"F", F}});
        break;
      case BaseType::Sheet: emit(fields, kSheetField, {{"F", F}, {"values", sheetFieldValues(schema, column)}}); break;
    }
  }
  return fields;
}

// The end of a record's line in its range's text, and whether a part may
// end after it.
struct RecordEnd {
  size_t end;
  bool may_cut;
};

// The record lines of a range of the main sheet's rows.
struct FormattedRange {
  std::string text;
  std::vector<RecordEnd> records;
};

// Whether a part may end after the record `line`: its hash (FNV-1a, the
// same on every platform) falls below its length in kAveragePartBytes.
bool mayCutAfter(std::string_view line) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : line) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  return hash % kAveragePartBytes < line.size();
}

// Formats the records of one range of the main sheet's rows. The values
// passed the data literal's checks, so every conversion succeeds.
class RecordWriter {
 public:
  RecordWriter(const xlsx::Workbook& workbook, const WorkbookSchema& schema, FormattedRange& out)
      : sheets_(workbook.sheets()), schema_(schema), columns_(schema.main().columns), out_(out.text), range_(out) {}

  void writeRows(uint32_t first_row, uint32_t end_row) {
    const xlsx::Sheet& sheet = sheets_[0];
    for (uint32_t r = first_row; r < end_row; ++r) {
      const xlsx::Row row = sheet.row(r);
      if (!keepsRow(row.text(0), scratch_)) continue;
      first_ = true;
      const size_t start = out_.size();
      for (uint32_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].named()) writeValue(columns_[c], valueText(cleanedText(row.text(c), scratch_), columns_[c]));
      }
      const bool may_cut = mayCutAfter(std::string_view(out_).substr(start));
      out_ += kLineEnd;
      range_.records.push_back({out_.size(), may_cut});
    }
  }

 private:
  void separate() {
    if (!first_) out_ += kValueSeparator;
    first_ = false;
  }

  void writeValue(const Column& column, std::string_view v) {
    separate();
    switch (column.base) {
      case BaseType::Int:
      case BaseType::Const: appendInt(out_, v.empty() ? 0 : intValue(v).value_or(0)); return;
      case BaseType::Unique:
      case BaseType::Referer: appendInt(out_, decimalInteger(v).value_or(0)); return;
      case BaseType::Bool: out_ += booleanText(v).value_or(false) ? '1' : '0'; return;
      case BaseType::Float: out_ += float32Constant(v).value_or("0"); return;
      case BaseType::String:
      case BaseType::Json: appendCompactText(out_, v); return;
      case BaseType::Sheet:
        if (v == "-") {
          out_ += '-';
          return;
        }
        writeNestedRecord(column, v);
        return;
    }
  }

  void writeNestedRecord(const Column& column, std::string_view v) {
    out_ += '&';
    const int64_t sheet_no = column.referenced_sheet;
    const xlsx::Row row = sheets_[size_t(sheet_no - 1)].row(uint32_t(decimalInteger(v).value_or(5) - 1));
    const std::vector<Column>& nested = schema_.sheets[size_t(sheet_no - 1)].columns;
    for (uint32_t cc = 0; cc < nested.size(); ++cc) {
      if (!nested[cc].named()) continue;
      writeValue(nested[cc], valueText(cleanedText(row.text(cc), nested_scratch_), nested[cc]));
    }
  }

  const std::vector<xlsx::Sheet>& sheets_;
  const WorkbookSchema& schema_;
  const std::vector<Column>& columns_;
  std::string& out_;
  FormattedRange& range_;
  bool first_ = true;
  std::string scratch_;
  std::string nested_scratch_;
};

// Appends the ranges' record lines, cut into parts: after a record that
// allows it, once the part holds kLeastPartBytes, and after the record that
// brings it to kMostPartBytes; never after the last record.
void joinParts(std::string& out, std::vector<FormattedRange>& ranges) {
  size_t size = out.size() + kTextClose.size();
  size_t records_left = 0;
  for (const FormattedRange& range : ranges) {
    size += range.text.size() + (range.text.size() / kLeastPartBytes + 1) * kPartBreak.size();
    records_left += range.records.size();
  }
  out.reserve(size);
  uint64_t part_bytes = 0;
  for (FormattedRange& range : ranges) {
    size_t from = 0;
    size_t previous_end = 0;
    for (const RecordEnd& record : range.records) {
      part_bytes += record.end - previous_end;
      previous_end = record.end;
      --records_left;
      if (records_left > 0 && ((record.may_cut && part_bytes >= kLeastPartBytes) || part_bytes >= kMostPartBytes)) {
        out.append(range.text, from, record.end - from);
        out += kPartBreak;
        from = record.end;
        part_bytes = 0;
      }
    }
    out.append(range.text, from);
    std::string().swap(range.text);
    std::vector<RecordEnd>().swap(range.records);
  }
}

}  // namespace

bool writesCompactRows(const xlsx::Workbook& workbook, uint32_t above) {
  if (workbook.sheets().empty()) return false;
  const uint32_t rows = workbook.sheets()[0].rowCount();
  return rows > 4 && rows - 4 > above;
}

void writeCompactCollection(std::string& out, const WorkbookSchema& schema) {
  const std::string& table_name = schema.tableName();
  const std::string name = schema.hasUnique() ? table_name + "_rows" : "cnf" + table_name;
  emit(out, kCollection, {{"name", name}, {"N", table_name}});
}

void writeCompactLinkKeys(std::string& out, const WorkbookSchema& schema, const LateLinkedColumns& linked_later) {
  for (size_t c : linked_later) {
    emit(out, kLinkKeysDeclaration, {{"N", schema.tableName()}, {"F", schema.main().columns[c].field}});
  }
}

void writeCompactRecords(std::string& out, const xlsx::Workbook& workbook, const WorkbookSchema& schema,
                         const LateLinkedColumns& linked_later, std::string_view table_file, Workers* workers) {
  const std::string& table_name = schema.tableName();
  // The decode function names the table file's line of the first record,
  // the one after the constant's opening line.
  std::string open;
  emit(open, kTextOpen, {{"N", table_name}});
  const auto lines = [](std::string_view text) { return uint64_t(std::count(text.begin(), text.end(), '\n')); };
  const std::string fields = decodeFields(schema, linked_later);
  std::string link_keys;
  for (size_t c : linked_later)
    emit(link_keys, kMakeLinkKeys, {{"N", table_name}, {"F", schema.main().columns[c].field}});
  const uint64_t first_line = lines(out) + lines(kDecodeFunction) + lines(link_keys) + lines(fields) + lines(open) + 1;
  emit(out, kDecodeFunction,
       {{"N", table_name},
        {"file", table_file},
        {"line", std::to_string(first_line)},
        {"link_keys", link_keys},
        {"fields", fields}});
  out += open;

  const uint32_t rows = workbook.sheets()[0].rowCount();
  std::vector<FormattedRange> ranges(rows > 4 ? (rows - 4 + kRowsPerRange - 1) / kRowsPerRange : 0);
  const auto format = [&](size_t i) {
    const uint32_t first = 4 + uint32_t(i) * kRowsPerRange;
    RecordWriter(workbook, schema, ranges[i]).writeRows(first, std::min(rows, first + kRowsPerRange));
  };
  if (workers != nullptr && workers->threads() > 0 && ranges.size() > 1) {
    workers->forEach(ranges.size(), format);
  } else {
    for (size_t i = 0; i < ranges.size(); ++i) format(i);
  }
  joinParts(out, ranges);
  out += kTextClose;
}

void appendCompactText(std::string& out, std::string_view text) {
  // The escapes of a Go literal; a backquote, which would end the raw
  // string, as \x60.
  appendGoEscaped(out, text, '`', "\\x60");
}

}  // namespace defgen::table
