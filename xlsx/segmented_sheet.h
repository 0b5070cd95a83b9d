#pragma once
// A large worksheet part parsed on several threads while it inflates: its
// bytes are cut before row start tags into segments of about
// `segment_bytes`, and the segments are parsed side by side, each into rows
// and texts of its own, which are joined onto the sheet in part order.
//
// A segment after the first is parsed as if it began between two rows of
// sheetData, the first of its rows placed by its reference. When that does
// not hold (the cut lay in a comment, a CDATA section, a text or a tag; the
// segment's first row has no reference, or one that the rows before it
// pass; sheetData ended and began again), the part is read on from that
// segment's start by a single parser, as parseSheet reads it. So the result
// (rows, texts, their order in the text table, the error, the check's
// notes) is parseSheet's, wherever the cuts fall and however the segments
// are scheduled.
#include <cstddef>
#include <string>

#include "base/error.h"
#include "base/workers.h"
#include "xlsx/byte_source.h"
#include "xlsx/sheet_parser.h"

namespace defgen::xlsx {

inline constexpr size_t kSegmentBytes = size_t(1) << 20;

Error parseSheetInSegments(const std::string& name, ByteSource& source, const SheetContext& context, Sheet& out,
                           Workers& workers, size_t segment_bytes = kSegmentBytes,
                           size_t window = XmlScanner::kDefaultWindow);

}  // namespace defgen::xlsx
