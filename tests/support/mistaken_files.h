#pragma once
// Files that users take for workbooks, built byte by byte: compound files
// (the container of the Office binary formats and of encrypted workbooks)
// and OpenDocument spreadsheets.
#include <cstddef>
#include <string>
#include <vector>

namespace defgen::test {

// A compound file whose directory holds a root entry and one empty stream
// per name, in sectors of 2^`sector_shift` bytes (9: version 3, 12:
// version 4). `spare_sectors` unused sectors come before the directory;
// enough of them put the directory's place in the allocation table beyond
// what the header lists, where only the DIFAT chain reaches it.
std::string compoundFile(const std::vector<std::string>& streams, int sector_shift = 9, size_t spare_sectors = 0);

// An OpenDocument spreadsheet package: the "mimetype" entry first (stored,
// as the format asks, or deflated), then a content and a manifest part.
std::string openDocumentSpreadsheet(bool stored_mimetype = true);

}  // namespace defgen::test
