#pragma once
// The messages of the data values: the first ones name a cell of the main
// sheet, the kNested ones a cell of a referenced sheet.
#include <cstdint>
#include <string>
#include <string_view>

namespace defgen::table {

inline constexpr std::string_view kIntMessage =
    "int、const类型字段的值必须为一个整数，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kBoolMessage = "bool类型解析错误，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kFloatMessage =
    "float字段类型的值必须为一个浮点数，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kUniqueMessage =
    "unique类型的值必须为大于 等于 0的整数，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kDuplicateMessage = "唯一类型字段有重复值，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kRefererMessage =
    "referer字段类型的值必须为一个整数，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kSheetMessage = "无法解析sheet引用或引用错误，在文件%s的第%d行第%d列，值为：\"%s\"";
// A referer value that is no key of its target table, found once the run's
// tables are all converted.
inline constexpr std::string_view kMissingKeyMessage =
    "referer引用了不存在的主键，在文件%s的第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kNestedIntMessage = "int类型必须为整数，在文件%s的第%d张表第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kNestedBoolMessage = "bool类型解析错误，在文件%s的第%d张表第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kNestedFloatMessage =
    "float类型解析错误，在文件%s的第%d张表第%d行第%d列，值为：\"%s\"";
inline constexpr std::string_view kNestedTypeMessage =
    "被引用的sheet表中只能使用bool、int、const、json、float、string类型，在文件%s的第%d张表第%d行第%d列，值为：\"%s\"";

// A table file past kTableFileBound (data_literal.h).
inline constexpr std::string_view kTableFileTooLargeMessage =
    "表文件过大：生成的表文件将超过%d MiB，超出Go编译器能编译的大小，请把数据拆分到多个配置文件中，在文件%s";

std::string tableFileTooLargeMessage(std::string_view workbook_path, uint64_t bound);

// `format` with its %s and %d filled by the workbook path, row, column and value.
std::string mainSheetMessage(std::string_view format, std::string_view workbook_path, int64_t row, int64_t column,
                             std::string_view value);

// `format` filled by the workbook path, sheet number, row, column and value.
std::string referencedSheetMessage(std::string_view format, std::string_view workbook_path, int64_t sheet, int64_t row,
                                   int64_t column, std::string_view value);

}  // namespace defgen::table
