#pragma once
// The messages of the header checks. Sheet, row and column numbers are
// 1-based, as the workbook author counts them; `workbook_path` is the workbook path.
#include <cstdint>
#include <string>
#include <string_view>

namespace defgen {

// No sheet at all, or a main sheet with fewer than four rows.
std::string emptyWorkbookError(const std::string& workbook_path);
// A later sheet with fewer than four rows.
std::string emptySheetError(const std::string& workbook_path, int sheet);
std::string sheetNameError(const std::string& workbook_path, int sheet);
std::string fieldNameError(const std::string& workbook_path, int sheet, int column);
// Printed with the column number where the text says row (行).
std::string baseTypeError(const std::string& workbook_path, int sheet, int column, std::string_view base);
std::string constDefinitionError(const std::string& workbook_path, int sheet, int column);
std::string sheetNumberError(const std::string& workbook_path, int column);
std::string secondUniqueError(const std::string& workbook_path, int sheet, int column);
// A sheet or referer column outside the main sheet; `sdx` and `idx` are the
// 0-based sheet and column positions, `val` the styled field name.
std::string sheetFieldError(const std::string& workbook_path, int32_t sdx, int32_t idx, std::string_view val);

// A json column whose type text names no json type ("json" or "json,").
std::string jsonTypeNameMissingError(const std::string& workbook_path, int sheet, int column);
// A json type name on the main sheet too short to leave an element type once
// its six-byte suffix (as in Rewards_Json) is cut off.
std::string jsonTypeNameShortError(const std::string& workbook_path, int sheet, int column, std::string_view type_name);
// The main sheet is named like a notes sheet, which leaves no table name.
std::string notesMainSheetError(const std::string& workbook_path);

// A sheet or field name that passes the name test but whose styled form Go
// cannot take as a name; `name` as written, `styled` as the code would use it.
std::string sheetIdentifierError(const std::string& workbook_path, int sheet, std::string_view name,
                                 std::string_view styled);
std::string fieldIdentifierError(const std::string& workbook_path, int sheet, int column, std::string_view name,
                                 std::string_view styled);
// Two named columns of one sheet whose field names style alike.
std::string duplicateFieldError(const std::string& workbook_path, int sheet, int first_column, int column,
                                std::string_view F);
// A const column whose styled field name an earlier const column of the run
// has, with other definitions: the two would share the first one's block.
std::string constClashError(const std::string& first_sf, int first_sheet, int first_column,
                            const std::string& workbook_path, int sheet, int column, std::string_view F);
// Two lines of one const column that declare the same constant.
std::string duplicateConstantError(const std::string& workbook_path, int sheet, int column, std::string_view constant);
// A main-sheet json type name that the generated code cannot use as a type
// name, or whose element type or decode variable it cannot form.
std::string jsonTypeNameIdentifierError(const std::string& workbook_path, int sheet, int column,
                                        std::string_view type_name);
// A sheet column whose sheet number names a notes sheet.
std::string sheetColumnNotesError(const std::string& workbook_path, int column, std::string_view F, int sheet);
// A sheet column whose field name differs from the referenced sheet's name.
std::string sheetColumnNameError(const std::string& workbook_path, int column, std::string_view F, int sheet,
                                 std::string_view S);

// The Go declarations of a json column's row 4, copied into the table file
// as they are: `line` is the line of the cell, `problem` one of the texts
// below.
std::string jsonTextSyntaxError(const std::string& workbook_path, int sheet, int column, int line,
                                std::string_view problem);
// A type text "json,<T>" on a referenced sheet whose <T> is no Go type.
std::string jsonTypeSyntaxError(const std::string& workbook_path, int sheet, int column, std::string_view type_name);

// What keeps a text from being Go declarations.
std::string goUnterminatedString();
std::string goUnterminatedRawString();
std::string goUnterminatedComment();
std::string goBadRune();
std::string goBadEscape(std::string_view escape);
std::string goBadNumber(std::string_view number);
// A character that Go takes nowhere outside strings and comments, or a run
// of letters that is no Go name.
std::string goBadCharacter(std::string_view text);
std::string goInvalidUtf8();
std::string goUnclosedBracket(std::string_view close, int open_line, std::string_view open);
std::string goUnopenedBracket(std::string_view close, std::string_view open);
std::string goMismatchedBracket(std::string_view close, int open_line, std::string_view open);
// A top-level token that starts no type, func, var or const declaration
// (package and import among them).
std::string goNotADeclaration(std::string_view token);
std::string goNameExpected();
std::string goTypeExpected();
std::string goValueExpected();
std::string goTokenExpected(std::string_view token);
std::string goFunctionBodyMissing();
std::string goBadReceiver();
std::string goInitNotFunction();
std::string goDuplicateField(std::string_view name);
std::string goBadStructTag(std::string_view tag);
std::string goUnexportedTaggedField(std::string_view name, std::string_view key);
std::string goRepeatedTagName(std::string_view key, std::string_view name);

// A package-level name that row 4 of a json column declares and that Go
// predeclares (string, int32, len, nil, true, ...).
std::string jsonTextPredeclaredNameError(std::string_view name, const std::string& sf, int sheet, int column);

// Checks across the workbooks of a run: all table files and common.go form
// one Go package.

// A top-level name that an earlier sheet (of this or another workbook)
// declares already.
std::string nameClashError(std::string_view name, const std::string& first_sf, int first_sheet,
                           const std::string& workbook_path, int sheet);
// A top-level name that common.go declares.
std::string commonNameClashError(std::string_view name, const std::string& workbook_path, int sheet);
// A name that row 4 of a json column declares and that an earlier json
// column's row 4 (this one's included) declares too.
std::string jsonTextNameClashError(std::string_view name, const std::string& workbook_path, int sheet, int column,
                                   const std::string& first_sf, int first_sheet, int first_column);
// A name that row 4 of a json column declares and that the generator
// declares for a sheet.
std::string jsonTextGeneratedNameError(std::string_view name, const std::string& workbook_path, int sheet, int column,
                                       const std::string& generated_sf, int generated_sheet);
// A name that the generator declares for a sheet and that an earlier json
// column's row 4 declares.
std::string generatedJsonTextNameError(std::string_view name, const std::string& workbook_path, int sheet,
                                       const std::string& text_sf, int text_sheet, int text_column);
// A name that row 4 of a json column declares and that common.go declares,
// or that a table file or common.go imports as a package name.
std::string jsonTextCommonNameError(std::string_view name, const std::string& workbook_path, int sheet, int column);
// Once every workbook is read: a type that a json column's type text names
// (`name`, within <T>) and that no table file declares.
std::string jsonTypeUndeclaredError(const std::string& workbook_path, int sheet, int column, std::string_view type_name,
                                    std::string_view name);
// The element type (<T> without its last six bytes) of a main-sheet json
// column, which no table file declares.
std::string jsonElementTypeUndeclaredError(const std::string& workbook_path, int sheet, int column,
                                           std::string_view type_name, std::string_view element);
// A type name that a type declared in row 4 uses and that no table file
// declares, or whose package the table file does not import.
std::string jsonTextTypeUndeclaredError(const std::string& workbook_path, int sheet, int column,
                                        std::string_view declared, std::string_view name);
// A method declared in row 4 whose receiver's type no table file declares.
std::string jsonTextReceiverUndeclaredError(const std::string& workbook_path, int sheet, int column,
                                            std::string_view method, std::string_view receiver);
// A name used as a type (by <T>, as the element type or within a type of
// row 4) that the package declares as a function, variable or constant.
std::string jsonTypeNotATypeError(const std::string& sf, int sheet, int column, std::string_view type_name,
                                  std::string_view name);
// The element type of a main-sheet json column that is the name of a local
// variable of the generated functions that use it.
std::string jsonElementTypeLocalNameError(const std::string& sf, int sheet, int column, std::string_view type_name,
                                          std::string_view element);
// A main-sheet json column whose <T> is not declared in row 4 as a struct
// with the fields that the generated code fills.
std::string jsonTypeFieldsError(const std::string& sf, int sheet, int column, std::string_view type_name,
                                std::string_view element);
// A method of row 4 whose receiver is no type that a table file may give
// methods: not a type, or a pointer, interface, alias or generic type, or
// a type of another package or of common.go.
std::string jsonTextReceiverInvalidError(const std::string& sf, int sheet, int column, std::string_view method,
                                         std::string_view receiver);
// A method of row 4 named like a field or another method of its receiver.
std::string jsonTextMethodClashError(const std::string& sf, int sheet, int column, std::string_view method,
                                     std::string_view receiver);
// A type of row 4 that holds itself by value (through its fields, arrays
// or the types it is defined from).
std::string jsonTextRecursiveTypeError(const std::string& sf, int sheet, int column, std::string_view declared);
// A type of row 4 that holds a lock by value, which go vet refuses to see
// copied.
std::string jsonTextLockTypeError(const std::string& sf, int sheet, int column, std::string_view declared);
// A referer column whose field name is no table name of the run.
std::string refererTableMissingError(const std::string& workbook_path, int column, std::string_view F);
// A referer column whose table has no unique column.
std::string refererTableNoUniqueError(const std::string& workbook_path, int column, std::string_view F,
                                      const std::string& target_sf);

}  // namespace defgen
