#pragma once
// Files that users most often take for workbooks: an encrypted (password
// protected) workbook, an old binary .xls file renamed to .xlsx, an
// OpenDocument spreadsheet. Each is told by its first bytes and, for the
// Office binary format, by the names of the streams it holds.
#include <string_view>

#include "base/error.h"

namespace defgen::xlsx {

// The message for a file of one of those kinds: what the file is and how to
// make a workbook of it. Nothing for any other file, which the archive
// reader then reads as usual. Like every reader error the text leaves the
// path to the caller; it ends in "在文件", which the appended blank and
// path complete.
Error refuseOtherFileKinds(std::string_view bytes);

}  // namespace defgen::xlsx
