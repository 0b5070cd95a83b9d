/*
 * Builds the Chinese error texts for workbook faults and for faults in the Go declarations that
 * cells hold. The functions only format: they check nothing and return a string for the caller to
 * report. Texts whose names start with "go" describe a fault without its place;
 * jsonTextSyntaxError can wrap such a text with file, sheet, column and line. Sheet and column
 * numbers are printed as passed, so they must count from 1; sheetFieldError is the exception and
 * adds the 1 itself. Names taken from cells go through shown(), while workbook paths are printed
 * as they are.
 */
#include "schema/header_messages.h"

#include <cstdio>

#include "base/utf8_text.h"

namespace defgen {

namespace {

// printf-style formatting into a std::string; texts are passed as C strings.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  // The first call only measures, the second writes. The size leaves out the closing NUL, hence
  // the + 1, which lands on the string's own terminator. Format and arguments must agree in
  // number, order and type, or the behaviour is undefined; std::string and string_view cannot be
  // passed directly.
  int size = std::snprintf(nullptr, 0, format, args...);
  std::string text(size_t(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// A name or text from the workbook as a message shows it: invalid UTF-8
// escaped, so that the line stays readable text.
std::string shown(std::string_view text) { return escapeInvalidUtf8(text); }

}  // namespace

// For a fault of the whole file; emptySheetError has the same wording but adds which sheet is
// meant.
std::string emptyWorkbookError(const std::string& workbook_path) {
  return formatted("sheet中没有内容，或内容格式不正确，文件：%s", workbook_path.c_str());
}

std::string emptySheetError(const std::string& workbook_path, int sheet) {
  return formatted("sheet中没有内容，或内容格式不正确，文件：%s 第 %d 张表", workbook_path.c_str(), sheet);
}

// Spells out the rule for the reader: lower-case letters, digits and hyphens, starting with a
// letter. fieldNameError states the same rule for a column, so a change to the rule touches both
// texts.
std::string sheetNameError(const std::string& workbook_path, int sheet) {
  return formatted(
      "sheet名称必须是小写字母、数字与横杠的组合，并且开头必须是字母，参考格式：eg, eg-name, "
      "eg-123，在文件%s第%d张表",
      workbook_path.c_str(), sheet);
}

std::string fieldNameError(const std::string& workbook_path, int sheet, int column) {
  return formatted(
      "字段名称必须是小写字母、数字与横杠的组合，并且开头必须是字母，参考格式：eg, eg-name, "
      "eg-123，在文件%s第%d张表第%d列",
      workbook_path.c_str(), sheet, column);
}

std::string baseTypeError(const std::string& workbook_path, int sheet, int column, std::string_view base) {
  return formatted(
      "类型必须是：bool、int、const、unique、float、string、json、sheet、referer其中之一，"
      "在文件%s第%d张表第%d行，类型为：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(base).c_str());
}

std::string constDefinitionError(const std::string& workbook_path, int sheet, int column) {
  return formatted("const字段需要预定义，请按格式写在第四行中，在文件%s第%d张表第%d列", workbook_path.c_str(), sheet,
                   column);
}

// Takes no sheet number, so the message names only the file and the column.
std::string sheetNumberError(const std::string& workbook_path, int column) {
  return formatted("sheet字段需要在第四行指明索引的表序号，在文件%s第%d列", workbook_path.c_str(), column);
}

std::string secondUniqueError(const std::string& workbook_path, int sheet, int column) {
  return formatted("unique字段只能出现一次，在文件%s第%d张表第%d列", workbook_path.c_str(), sheet, column);
}

// Takes zero-based indexes, unlike its neighbours: sdx 0 and idx 2 are reported as sheet 1, column
// 3.
std::string sheetFieldError(const std::string& workbook_path, int32_t sdx, int32_t idx, std::string_view val) {
  return formatted("被引用的sheet表中出现不支持的字段类型，在文件%s第%d张表第%d列，值为：\"%s\"", workbook_path.c_str(),
                   int(sdx + 1), int(idx + 1), shown(val).c_str());
}

std::string jsonTypeNameMissingError(const std::string& workbook_path, int sheet, int column) {
  return formatted("json字段需要指明类型名，请按json,类型名的格式写在第三行中，在文件%s第%d张表第%d列",
                   workbook_path.c_str(), sheet, column);
}

// The last 6 bytes of the type name are cut off to get the element type, so something must remain:
// "Rewards_Json" has 12 bytes and leaves "Reward", while a name of exactly 6 bytes would leave
// nothing.
std::string jsonTypeNameShortError(const std::string& workbook_path, int sheet, int column,
                                   std::string_view type_name) {
  return formatted("主表json字段的类型名必须多于6个字节，例如Rewards_Json，在文件%s第%d张表第%d列，类型名为：\"%s\"",
                   workbook_path.c_str(), sheet, column, shown(type_name).c_str());
}

std::string notesMainSheetError(const std::string& workbook_path) {
  // The sheet is fixed at 1, since the fault can only concern the first sheet, which gives the
  // table its name.
  return formatted("第一张表不能是注释页，表名取自第一张表的名称，在文件%s第%d张表", workbook_path.c_str(), 1);
}

// Shows the name both as written and as converted, because the fault lies in the converted form,
// which the reader cannot find in the workbook.
std::string sheetIdentifierError(const std::string& workbook_path, int sheet, std::string_view name,
                                 std::string_view styled) {
  return formatted(
      "sheet名称转换后不能用作Go名称，转换后的名称只能由字母、数字组成，并且开头必须是字母，在文件%s第%d张表，"
      "名称为：\"%s\"，转换后为：\"%s\"",
      workbook_path.c_str(), sheet, shown(name).c_str(), shown(styled).c_str());
}

std::string fieldIdentifierError(const std::string& workbook_path, int sheet, int column, std::string_view name,
                                 std::string_view styled) {
  return formatted(
      "字段名称转换后不能用作Go名称，转换后的名称只能由字母、数字组成，并且开头必须是字母，在文件%s第%d张表第%d列，"
      "名称为：\"%s\"，转换后为：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(name).c_str(), shown(styled).c_str());
}

// The earlier column comes first, both in the parameters and in the text. F is the converted name,
// so two cells that are written differently can still clash.
std::string duplicateFieldError(const std::string& workbook_path, int sheet, int first_column, int column,
                                std::string_view F) {
  return formatted("字段名称转换后重复，同一张表的字段名必须唯一，在文件%s第%d张表第%d列与第%d列，值为：\"%s\"",
                   workbook_path.c_str(), sheet, first_column, column, shown(F).c_str());
}

// Const fields of the same name share the constants of the first one, so a different second
// definition would have no place to go. Here the first field's position leads the text; in
// jsonTextNameClashError it comes last.
std::string constClashError(const std::string& first_sf, int first_sheet, int first_column,
                            const std::string& workbook_path, int sheet, int column, std::string_view F) {
  return formatted(
      "同名的const字段共用第一个const字段的常量定义，两处的定义必须相同，在文件%s第%d张表第%d列与文件%s第%d张表第%d列，"
      "字段为：\"%s\"",
      first_sf.c_str(), first_sheet, first_column, workbook_path.c_str(), sheet, column, shown(F).c_str());
}

std::string duplicateConstantError(const std::string& workbook_path, int sheet, int column, std::string_view constant) {
  return formatted("const字段中的常量名转换后重复，在文件%s第%d张表第%d列，常量为：\"%s\"", workbook_path.c_str(),
                   sheet, column, shown(constant).c_str());
}

// One text covers several conditions, for the full name as well as for what is left after its last
// 6 bytes are cut, so it does not tell which one failed.
std::string jsonTypeNameIdentifierError(const std::string& workbook_path, int sheet, int column,
                                        std::string_view type_name) {
  return formatted(
      "主表json字段的类型名必须由字母、数字与下划线组成并以字母开头，去掉末尾6个字节后仍须如此，小写后不能是Go关键字，"
      "在文件%s第%d张表第%d列，类型名为：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(type_name).c_str());
}

// `sheet` is the sheet being referred to, not the one that holds the column; that one is written
// into the text as sheet 1.
std::string sheetColumnNotesError(const std::string& workbook_path, int column, std::string_view F, int sheet) {
  return formatted("sheet字段引用的表不能是注释页，在文件%s第1张表第%d列，值为：\"%s\"，引用的是第%d张表",
                   workbook_path.c_str(), column, shown(F).c_str(), sheet);
}

// Takes two names that ought to be equal after conversion: F from the column on sheet 1, and S
// from the sheet with number `sheet`.
std::string sheetColumnNameError(const std::string& workbook_path, int column, std::string_view F, int sheet,
                                 std::string_view S) {
  return formatted(
      "sheet字段的名称转换后必须与被引用表的名称转换后一致，在文件%s第1张表第%d列，值为：\"%s\"，"
      "第%d张表的名称为：\"%s\"",
      workbook_path.c_str(), column, shown(F).c_str(), sheet, shown(S).c_str());
}

// `line` counts inside the cell, from 1, as GoSyntaxError does. `problem` is inserted as given,
// since texts such as goBadEscape's have already escaped what they quote. The copy into a
// std::string supplies the NUL that a string_view need not have.
std::string jsonTextSyntaxError(const std::string& workbook_path, int sheet, int column, int line,
                                std::string_view problem) {
  return formatted("json字段第四行的Go声明格式不正确，在文件%s第%d张表第%d列，单元格第%d行：%s", workbook_path.c_str(),
                   sheet, column, line, std::string(problem).c_str());
}

std::string jsonTypeSyntaxError(const std::string& workbook_path, int sheet, int column, std::string_view type_name) {
  return formatted("json字段的类型不是正确的Go类型，在文件%s第%d张表第%d列，类型为：\"%s\"", workbook_path.c_str(),
                   sheet, column, shown(type_name).c_str());
}

std::string goUnterminatedString() { return "字符串没有结束"; }
std::string goUnterminatedRawString() { return "原始字符串没有结束"; }
std::string goUnterminatedComment() { return "注释没有结束"; }
// Stands both for a rune that is not closed and for one that holds no character or more than one.
std::string goBadRune() { return "字符常量的格式不正确"; }

// The scanner has already made control characters visible, but it may cut a multi-byte character
// after its first byte; shown() keeps that stray byte from spoiling the message.
std::string goBadEscape(std::string_view escape) {
  return formatted("转义字符的格式不正确：\"%s\"", shown(escape).c_str());
}

std::string goBadNumber(std::string_view number) {
  return formatted("数字的格式不正确：\"%s\"", shown(number).c_str());
}

// Quotes a single refused character or a whole refused name. A NUL must arrive spelled out, as the
// scanner does with "\x00", because a real one would end the C string early.
std::string goBadCharacter(std::string_view text) {
  return formatted("含有Go不认识的字符或名称：\"%s\"", shown(text).c_str());
}

std::string goInvalidUtf8() { return "含有无效的UTF-8编码"; }

std::string goUnclosedBracket(std::string_view close, int open_line, std::string_view open) {
  return formatted("缺少\"%s\"，与第%d行的\"%s\"对应", std::string(close).c_str(), open_line,
                   std::string(open).c_str());
}

std::string goUnopenedBracket(std::string_view close, std::string_view open) {
  return formatted("\"%s\"前面没有与它对应的\"%s\"", std::string(close).c_str(), std::string(open).c_str());
}

// `close` is the bracket that was found, and `open` the innermost one still open on open_line, not
// the partner that `close` would need.
std::string goMismatchedBracket(std::string_view close, int open_line, std::string_view open) {
  return formatted("\"%s\"与第%d行的\"%s\"不对应", std::string(close).c_str(), open_line, std::string(open).c_str());
}

std::string goNotADeclaration(std::string_view token) {
  return formatted("只能写type、func、var与const声明，不能写\"%s\"", shown(token).c_str());
}

std::string goNameExpected() { return "此处应为名称"; }
std::string goTypeExpected() { return "此处应为类型"; }
std::string goValueExpected() { return "此处应为值"; }

// The token is inserted without shown(), so the caller must pass valid text, such as an operator
// or a keyword.
std::string goTokenExpected(std::string_view token) { return formatted("此处应为\"%s\"", std::string(token).c_str()); }

std::string goFunctionBodyMissing() { return "函数缺少函数体"; }
std::string goBadReceiver() { return "方法的接收者格式不正确"; }
std::string goInitNotFunction() { return "init只能声明为函数"; }

std::string goDuplicateField(std::string_view name) {
  return formatted("结构体的字段名称重复：\"%s\"", shown(name).c_str());
}

// A tag in the expected form is json:"a" xml:"b", with exactly one space between the pairs.
std::string goBadStructTag(std::string_view tag) {
  return formatted("结构体字段的标签格式不正确，应为key:\"value\"，以一个空格分隔：\"%s\"", shown(tag).c_str());
}

// Packages such as encoding/json skip unexported fields, so a tag on one would have no effect.
std::string goUnexportedTaggedField(std::string_view name, std::string_view key) {
  return formatted("字段\"%s\"没有导出（不以大写字母开头），不能有%s标签", shown(name).c_str(),
                   std::string(key).c_str());
}

// encoding/json reports no error for two fields of one struct with the same tag name but leaves
// both out, so the clash would otherwise show only as lost data.
std::string goRepeatedTagName(std::string_view key, std::string_view name) {
  return formatted("%s标签的名称\"%s\"在结构体中重复", std::string(key).c_str(), shown(name).c_str());
}

// The name comes first here and in the clash messages below, ahead of the path. Two std::string
// arguments in the wrong order would still compile.
std::string jsonTextPredeclaredNameError(std::string_view name, const std::string& sf, int sheet, int column) {
  return formatted(
      "json字段第四行声明的名称是Go的预声明标识符，生成的代码要用到它，在文件%s第%d张表第%d列，名称为：\"%s\"",
      sf.c_str(), sheet, column, shown(name).c_str());
}

// The scope is the package, not the file: two workbooks that are each correct can still clash, so
// both positions are given.
std::string nameClashError(std::string_view name, const std::string& first_sf, int first_sheet,
                           const std::string& workbook_path, int sheet) {
  return formatted(
      "生成的Go名称重复，所有表文件同属一个包，名称必须唯一，在文件%s第%d张表与文件%s第%d张表，名称为：\"%s\"",
      first_sf.c_str(), first_sheet, workbook_path.c_str(), sheet, shown(name).c_str());
}

std::string commonNameClashError(std::string_view name, const std::string& workbook_path, int sheet) {
  return formatted("生成的Go名称与common.go中的名称重复，在文件%s第%d张表，名称为：\"%s\"", workbook_path.c_str(),
                   sheet, shown(name).c_str());
}

std::string jsonTextNameClashError(std::string_view name, const std::string& workbook_path, int sheet, int column,
                                   const std::string& first_sf, int first_sheet, int first_column) {
  return formatted(
      "json字段第四行声明的名称重复，所有表文件同属一个包，名称必须唯一，在文件%s第%d张表第%d列，名称为：\"%s\"，"
      "文件%s第%d张表第%d列的第四行已声明",
      workbook_path.c_str(), sheet, column, shown(name).c_str(), first_sf.c_str(), first_sheet, first_column);
}

// The row 4 declaration is the main position here and the generated name the other one.
// generatedJsonTextNameError is the mirror image, with the column on the side of the declaration.
std::string jsonTextGeneratedNameError(std::string_view name, const std::string& workbook_path, int sheet, int column,
                                       const std::string& generated_sf, int generated_sheet) {
  return formatted(
      "json字段第四行声明的名称与生成的Go名称重复，在文件%s第%d张表第%d列，名称为：\"%s\"，文件%s第%"
      "d张表生成了这个名称",
      workbook_path.c_str(), sheet, column, shown(name).c_str(), generated_sf.c_str(), generated_sheet);
}

std::string generatedJsonTextNameError(std::string_view name, const std::string& workbook_path, int sheet,
                                       const std::string& text_sf, int text_sheet, int text_column) {
  return formatted(
      "生成的Go名称与json字段第四行声明的名称重复，在文件%s第%d张表，名称为：\"%s\"，文件%s第%d张表第%"
      "d列的第四行已声明",
      workbook_path.c_str(), sheet, shown(name).c_str(), text_sf.c_str(), text_sheet, text_column);
}

std::string jsonTextCommonNameError(std::string_view name, const std::string& workbook_path, int sheet, int column) {
  return formatted(
      "json字段第四行声明的名称与common.go中的名称或导入的包名重复，在文件%s第%d张表第%d列，名称为：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(name).c_str());
}

// type_name is the type as a whole and `name` the part of it that was not found: for "[]Item" that
// would be "Item".
std::string jsonTypeUndeclaredError(const std::string& workbook_path, int sheet, int column, std::string_view type_name,
                                    std::string_view name) {
  return formatted(
      "json字段的类型在所有表文件中都没有声明，或它的包没有导入，请在某个json字段的第四行声明它，在文件%s第%d张表第%"
      "d列，"
      "类型为：\"%s\"，"
      "没有声明的是：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(type_name).c_str(), shown(name).c_str());
}

// `element` is type_name without its last 6 bytes, such as "Reward" for "Rewards_Json". Both are
// shown because the element name appears nowhere in the column's type cell.
std::string jsonElementTypeUndeclaredError(const std::string& workbook_path, int sheet, int column,
                                           std::string_view type_name, std::string_view element) {
  return formatted(
      "主表json字段的元素类型（类型名去掉末尾6个字节）在所有表文件中都没有声明，请在某个json字段的第四行声明它，"
      "在文件%s第%d张表第%d列，类型名为：\"%s\"，元素类型为：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(type_name).c_str(), shown(element).c_str());
}

std::string jsonTextTypeUndeclaredError(const std::string& workbook_path, int sheet, int column,
                                        std::string_view declared, std::string_view name) {
  return formatted(
      "json字段第四行声明的类型用到的类型在所有表文件中都没有声明，或它的包没有导入，在文件%s第%d张表第%d列，"
      "类型为：\"%s\"，没有声明的是：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(declared).c_str(), shown(name).c_str());
}

std::string jsonTextReceiverUndeclaredError(const std::string& workbook_path, int sheet, int column,
                                            std::string_view method, std::string_view receiver) {
  return formatted(
      "json字段第四行声明的方法的接收者类型在所有表文件中都没有声明，在文件%s第%d张表第%d列，方法为：\"%s\"，"
      "接收者类型为：\"%s\"",
      workbook_path.c_str(), sheet, column, shown(method).c_str(), shown(receiver).c_str());
}

// Serves two cases, a column's own type and a type declared in row 4; type_name is whichever of
// them uses the name.
std::string jsonTypeNotATypeError(const std::string& sf, int sheet, int column, std::string_view type_name,
                                  std::string_view name) {
  return formatted(
      "json字段的类型或第四行声明的类型用到的名称不是类型，而是函数、变量或常量，在文件%s第%d张表第%d列，"
      "类型为：\"%s\"，不是类型的是：\"%s\"",
      sf.c_str(), sheet, column, shown(type_name).c_str(), shown(name).c_str());
}

// Inside a Go function a local variable hides a package-level type of the same name, so the
// generated code could no longer refer to the element type.
std::string jsonElementTypeLocalNameError(const std::string& sf, int sheet, int column, std::string_view type_name,
                                          std::string_view element) {
  return formatted(
      "主表json字段的元素类型与生成的函数中的局部变量同名，在文件%s第%d张表第%d列，类型名为：\"%s\"，"
      "元素类型为：\"%s\"",
      sf.c_str(), sheet, column, shown(type_name).c_str(), shown(element).c_str());
}

std::string jsonTypeFieldsError(const std::string& sf, int sheet, int column, std::string_view type_name,
                                std::string_view element) {
  return formatted(
      "主表json字段的类型必须在某个json字段的第四行声明为结构体，并含有字段source string与item []*%s，"
      "在文件%s第%d张表第%d列，类型名为：\"%s\"",
      shown(element).c_str(), sf.c_str(), sheet, column, shown(type_name).c_str());
}

// Go itself allows no methods on a named pointer or interface type; the text rules out aliases and
// generic types as well.
std::string jsonTextReceiverInvalidError(const std::string& sf, int sheet, int column, std::string_view method,
                                         std::string_view receiver) {
  return formatted(
      "json字段第四行声明的方法的接收者必须是表文件中声明的类型，且不是指针、接口、别名或泛型类型，"
      "在文件%s第%d张表第%d列，方法为：\"%s\"，接收者类型为：\"%s\"",
      sf.c_str(), sheet, column, shown(method).c_str(), shown(receiver).c_str());
}

// Go does not accept a field and a method of the same name on one struct type, nor two methods of
// the same name.
std::string jsonTextMethodClashError(const std::string& sf, int sheet, int column, std::string_view method,
                                     std::string_view receiver) {
  return formatted(
      "json字段第四行声明的方法与接收者类型的字段或方法同名，在文件%s第%d张表第%d列，方法为：\"%s\"，"
      "接收者类型为：\"%s\"",
      sf.c_str(), sheet, column, shown(method).c_str(), shown(receiver).c_str());
}

// A struct T with a field of type T would have no finite size. A field of type *T, []T or
// map[string]T is fine, since it only refers to the other value.
std::string jsonTextRecursiveTypeError(const std::string& sf, int sheet, int column, std::string_view declared) {
  return formatted("json字段第四行声明的类型不经过指针、切片或映射包含了它自己，在文件%s第%d张表第%d列，类型为：\"%s\"",
                   sf.c_str(), sheet, column, shown(declared).c_str());
}

// Copying a record would copy the lock inside it, which "go vet" reports. A field of type
// *sync.Mutex is accepted, because only the pointer is copied.
std::string jsonTextLockTypeError(const std::string& sf, int sheet, int column, std::string_view declared) {
  return formatted(
      "json字段第四行声明的类型不经过指针包含了锁（sync包的类型或指针有Lock方法的类型），生成的代码复制记录，go "
      "vet不接受，"
      "在文件%s第%d张表第%d列，类型为：\"%s\"",
      sf.c_str(), sheet, column, shown(declared).c_str());
}

// F is matched against converted names, so the reader has to compare it with the name of the first
// sheet of each workbook, not with file names.
std::string refererTableMissingError(const std::string& workbook_path, int column, std::string_view F) {
  return formatted(
      "referer字段引用的表不存在，字段名称转换后必须是某个配置文件第一张表的名称转换后的结果，在文件%s第1张表第%d列，"
      "值为：\"%s\"",
      workbook_path.c_str(), column, shown(F).c_str());
}

// The column named first is only where the reference stands; target_sf, at the end, is the file
// that lacks the unique field.
std::string refererTableNoUniqueError(const std::string& workbook_path, int column, std::string_view F,
                                      const std::string& target_sf) {
  return formatted("referer字段引用的表没有unique字段，在文件%s第1张表第%d列，值为：\"%s\"，被引用的表在文件%s",
                   workbook_path.c_str(), column, shown(F).c_str(), target_sf.c_str());
}

}  // namespace defgen
