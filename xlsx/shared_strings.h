#pragma once
// The shared strings table, resolved once when the workbook is opened: the
// text of each item as stored, its rich-text runs joined when it has any.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/text_arena.h"
#include "xlsx/xml_scanner.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

class ReloadCheck;

// Reads the part `part` (an empty name gives no strings); the texts are
// stored in `arena`. `check`, when given, checks the part's bytes as the
// loaders' Go workbook reader decodes them.
Error readSharedStrings(ZipReader& zip, const std::string& part, TextArena& arena,
                        std::vector<std::string_view>& out, size_t window = XmlScanner::kDefaultWindow,
                        ReloadCheck* check = nullptr);

// The same from the part that `source` delivers; `name` is used in error
// texts, `window` is the scanner's first window.
Error parseSharedStrings(const std::string& name, ByteSource& source, TextArena& arena,
                         std::vector<std::string_view>& out, size_t window = XmlScanner::kDefaultWindow);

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
