#pragma once
// The shared strings table, resolved once when the workbook is opened: the
// text of each item as stored, its rich-text runs joined when it has any.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/text_arena.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

// Reads the part `part` (an empty name gives no strings); the texts are
// stored in `arena`.
Error readSharedStrings(ZipReader& zip, const std::string& part, TextArena& arena,
                        std::vector<std::string_view>& out);

// The same from an inflated part; `name` is used in error texts.
Error parseSharedStrings(const std::string& name, PartBuffer& bytes, TextArena& arena,
                         std::vector<std::string_view>& out);

}  // namespace defgen::xlsx
