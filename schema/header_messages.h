#pragma once
// The messages of the header checks. Sheet, row and column numbers are
// 1-based, as the workbook author counts them; `sf` is the workbook path.
#include <cstdint>
#include <string>
#include <string_view>

namespace defgen {

// No sheet at all, or a main sheet with fewer than four rows.
std::string emptyWorkbookError(const std::string& sf);
// A later sheet with fewer than four rows.
std::string emptySheetError(const std::string& sf, int sheet);
std::string sheetNameError(const std::string& sf, int sheet);
std::string fieldNameError(const std::string& sf, int sheet, int column);
// Printed with the column number where the text says row (行).
std::string baseTypeError(const std::string& sf, int sheet, int column, std::string_view base);
std::string constDefinitionError(const std::string& sf, int sheet, int column);
std::string sheetNumberError(const std::string& sf, int column);
std::string secondUniqueError(const std::string& sf, int sheet, int column);
// A sheet or referer column outside the main sheet; `sdx` and `idx` are the
// 0-based sheet and column positions, `val` the styled field name.
std::string sheetFieldError(const std::string& sf, int32_t sdx, int32_t idx, std::string_view val);

// A json column whose type text names no json type ("json" or "json,").
std::string jsonTypeNameMissingError(const std::string& sf, int sheet, int column);
// A json type name on the main sheet too short to leave an element type once
// its six-byte suffix (as in Rewards_Json) is cut off.
std::string jsonTypeNameShortError(const std::string& sf, int sheet, int column, std::string_view type_name);
// A referer column of the main sheet that names the table itself.
std::string selfRefererError(const std::string& sf, int column, std::string_view F);
// The main sheet is named like a notes sheet, which leaves no table name.
std::string notesMainSheetError(const std::string& sf);

}  // namespace defgen
