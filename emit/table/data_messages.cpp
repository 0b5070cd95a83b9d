/*
 * Puts arguments, already turned into text, into a message format's placeholders from left to
 * right. Callers have to list them in the order the format names them, because %s and %d are
 * treated alike.
 */
#include "emit/table/data_messages.h"

#include <initializer_list>

namespace defgen::table {

namespace {

// Replaces each %s or %d of `format` by the next argument, already as text.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // Once the arguments are used up, a later placeholder is copied as it stands. Inserted text is
    // not scanned again, so a cell value holding %s stays intact.
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        arg != args.end()) {
      out.append(*arg++);
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

}  // namespace

std::string tableFileTooLargeMessage(std::string_view workbook_path, uint64_t bound) {
  // The bound is cut to whole MiB: 160 << 20 bytes shows as 160.
  return fill(kTableFileTooLargeMessage, {std::to_string(bound >> 20), workbook_path});
}

std::string mainSheetMessage(std::string_view format, std::string_view workbook_path, int64_t row, int64_t column,
                             std::string_view value) {
  return fill(format, {workbook_path, std::to_string(row), std::to_string(column), value});
}

std::string referencedSheetMessage(std::string_view format, std::string_view workbook_path, int64_t sheet, int64_t row,
                                   int64_t column, std::string_view value) {
  return fill(format, {workbook_path, std::to_string(sheet), std::to_string(row), std::to_string(column), value});
}

}  // namespace defgen::table
