#pragma once
// The shared strings table, resolved once when the workbook is opened: the
// text of each item as stored, its rich-text runs joined when it has any.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/read_options.h"
#include "xlsx/workbook.h"
#include "xlsx/xml_scanner.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

class ReloadCheck;

// Reads the part `part` (an empty name gives no strings) into `texts`,
// which must be empty: the shared string of index i is its text i.
// `check`, when given, checks the part's bytes as the loaders' Go workbook
// reader decodes them.
Error readSharedStrings(ZipReader& zip, const std::string& part, TextTable& texts, const ReadOptions& options,
                        ReloadCheck* check = nullptr);

// The same from the part that `source` delivers; `name` is used in error
// texts, `window` is the scanner's first window.
Error parseSharedStrings(const std::string& name, ByteSource& source, TextTable& texts,
                         size_t window = XmlScanner::kDefaultWindow);

// The texts of a string item, a shared string (si) or a cell's inline
// string (is): its own t element and its rich-text runs' t elements.
struct StringItem {
  std::string own;   // the last own t element counts
  std::string runs;  // joined
  size_t run_count = 0;

  void clear() {
    own.clear();
    runs.clear();
    run_count = 0;
  }
};

// Right after the Open of a string item: reads it up to and including its
// end tag into `item`, which is not cleared first. False when scanning
// failed.
bool readStringItem(XmlScanner& xml, StringItem& item);

}  // namespace defgen::xlsx
