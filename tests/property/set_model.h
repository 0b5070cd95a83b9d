#pragma once
// A generated set of workbooks as cells, before it is written: what the
// property test's generator builds and its mutations change.
#include <string>
#include <vector>

namespace defgen::property {

struct Cell {
  enum class Kind { None, Text, Number, Boolean, Formatted };
  Kind kind = Kind::None;
  std::string value;    // the text, the number's decimal text, or "1"/"0" for a boolean
  std::string format;   // number format code of a formatted number
  bool inline_text = false;  // a text stored inline rather than as a shared string (raw writer)

  bool empty() const { return kind == Kind::None; }
};

inline Cell text(std::string value, bool inline_text = false) {
  return {Cell::Kind::Text, std::move(value), {}, inline_text};
}
inline Cell number(std::string value) { return {Cell::Kind::Number, std::move(value), {}, false}; }
inline Cell formatted(std::string format, std::string value) {
  return {Cell::Kind::Formatted, std::move(value), std::move(format), false};
}
inline Cell boolean(bool value) { return {Cell::Kind::Boolean, value ? "1" : "0", {}, false}; }

using Row = std::vector<Cell>;

// Whether a data row is a record: its first cell holds more than the
// sequence " \t\r\n" (blank, tab, carriage return, line feed), which the
// programs and the loaders remove from every cell's text.
inline bool keptRow(const Row& row) {
  if (row.empty() || row[0].empty()) return false;
  if (row[0].kind != Cell::Kind::Text) return true;
  const std::string& value = row[0].value;
  for (size_t at = 0; at < value.size(); at += 4) {
    if (value.compare(at, 4, " \t\r\n") != 0) return true;
  }
  return false;
}

// What a column of a header was made for, so that mutations can find a cell
// of a kind.
struct ColumnInfo {
  std::string base;    // int, bool, ... ; "" for an unnamed column
  bool suffixed = false;
  bool exact = true;   // the type text is the base type alone
  int target = -1;     // referer: index of the workbook it refers to
};

struct Sheet {
  std::string name;
  std::vector<Row> rows;   // from row 1
  std::vector<ColumnInfo> columns;  // per name-row cell; empty for a notes sheet
  bool notes = false;
  bool referenced = false;  // a sheet column of the main sheet reads it
  int height_rows = 0;      // rows carrying only a height after the last one (raw writer)
};

struct Workbook {
  std::string path;         // relative to the set's directory, "/" between parts
  std::string table;        // styled name of the main sheet
  std::vector<Sheet> sheets;
  bool raw = false;         // written part by part rather than with libxlsxwriter
  bool cells_without_r = false;  // raw: cells that carry no r attribute, no dimension
  bool res_skips = false;   // defgen-res does not consider it (a draft)
};

struct WorkbookSet {
  std::vector<Workbook> workbooks;
  std::vector<std::string> directories;  // empty directories to create too
  std::vector<std::string> known;        // in-flight classes of input it holds
  bool refused = false;                  // holds input the programs refuse
};

// One change that breaks exactly one thing, and where.
struct Mutation {
  std::string category;   // value, key, header, declaration, name
  std::string what;       // a readable account
  std::string workbook;   // path of the workbook changed (in the mutated set)
  int sheet = 0, row = 0, column = 0;  // 1-based; 0 where it does not apply
  bool data_cell = false; // a data cell changed: the unmutated loader must refuse it
  std::string known;      // the in-flight class it belongs to, if any
};

}  // namespace defgen::property
