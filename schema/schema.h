#pragma once
// The workbook schema that the header pass builds and every emitter reads.
// Lists are indexed by sheet number minus 1, or by column number minus 1.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace defgen {

// One filter mark met in a sheet: the styled field name and its value type
// ("int32", "float32" or "string").
struct FilterEntry {
  std::string key;
  std::string type;
};

// A constant of a const block and the 0-based position of the sheet whose
// const column declares it.
struct DeclaredConstant {
  std::string name;
  int32_t sdx = 0;
};

struct WorkbookSchema {
  std::vector<std::string> names;               // styled sheet names; "" for a notes sheet
  std::vector<std::vector<std::string>> keys;   // styled field names; "" for an unnamed column
  std::vector<std::vector<std::string>> types;  // type texts of every column
  std::vector<int32_t> uniqs;                   // 1-based unique column per sheet; 0 for none
  std::vector<int64_t> shref;                   // main sheet: referenced sheet number per column
  // Per sheet, the filter entries in the order the header pass met them
  // (flt_keys and flt_types side by side); a const column with several filter
  // lines gives several equal entries.
  std::vector<std::vector<FilterEntry>> filters;
  // The constants that the workbook's const blocks declare, <F>_<name>.
  std::vector<DeclaredConstant> constants;
};

// The first entry of each field in `filters`, in order: a filter field's
// declarations exist once however often the field is marked.
inline std::vector<FilterEntry> distinctFilters(const std::vector<FilterEntry>& filters) {
  std::vector<FilterEntry> distinct;
  for (const FilterEntry& entry : filters) {
    const auto same_key = [&entry](const FilterEntry& e) { return e.key == entry.key; };
    if (std::none_of(distinct.begin(), distinct.end(), same_key)) distinct.push_back(entry);
  }
  return distinct;
}

// The sheet name that marks a notes sheet.
inline constexpr const char* kNotesSheetName = "注释页";

}  // namespace defgen
