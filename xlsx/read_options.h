#pragma once
// How the reader works. The defaults serve every real workbook; tests shrink
// them so that small files reach each path (guards, window growth).
#include <cstddef>

#include "xlsx/segmented_sheet.h"
#include "xlsx/xml_scanner.h"
#include "xlsx/zip_reader.h"

namespace defgen {
class Workers;
}

namespace defgen::xlsx {

struct ReadOptions {
  InflateLimits limits;
  size_t window = XmlScanner::kDefaultWindow;  // the scanner's first window
  // Parts of at least this many compressed bytes inflate on a thread of
  // their own while they are parsed; smaller ones cost less than a thread.
  uint64_t read_ahead_from = 256 << 10;
  // With workers, a worksheet part that says it holds more than
  // `segment_bytes` is parsed in segments of about that size side by side
  // on them (xlsx/segmented_sheet.h).
  Workers* workers = nullptr;
  size_t segment_bytes = kSegmentBytes;
};

}  // namespace defgen::xlsx
