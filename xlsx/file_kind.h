#pragma once
// Files that users most often take for workbooks: an encrypted (password
// protected) workbook, an old binary .xls file renamed to .xlsx, an
// OpenDocument spreadsheet. Each is told by its first bytes and, for the
// Office binary format, by the names of the streams it holds.
#include <cstddef>
#include <string_view>

#include "base/error.h"

namespace defgen::xlsx {

// How many bytes at a file's end hold a zip archive's end of central
// directory record when it is one: the record (22 bytes) with the longest
// comment (65,535) and the zip64 locator before it (20). The archive reader
// looks for the record there and nowhere else.
constexpr size_t kZipEndBytes = 22 + 65535 + 20;

// How many bytes at a file's start tell its kind (refuseOtherFileKinds
// reads no more of a file that is no compound file).
constexpr size_t kKindStartBytes = 64;

// True when a file is surely no zip archive, told from `start` (its first
// kKindStartBytes bytes) and `end` (its last kZipEndBytes): it is no
// compound file (whose kind needs all of it) and neither part holds the
// signature of an end of central directory record. The archive reader
// refuses such a file whole as it refuses `start` followed by `end`, so a
// large one need not be read.
bool surelyNoZipArchive(std::string_view start, std::string_view end);

// The message for a file of one of those kinds: what the file is and how to
// make a workbook of it. Nothing for any other file, which the archive
// reader then reads as usual. Like every reader error the text leaves the
// path to the caller; it ends in "在文件", which the appended blank and
// path complete.
Error refuseOtherFileKinds(std::string_view bytes);

}  // namespace defgen::xlsx
