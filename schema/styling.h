#pragma once
// Identifier styling: workbook names in lower case with underscores become
// camel case with a leading capital in the generated code.
#include <string>
#include <string_view>

namespace defgen {

// Splits at underscores, capitalises a leading lowercase ASCII letter of each
// part, joins the parts.
std::string camelStyleName(std::string_view name);

// Styles the name part of a const definition line (the text before its first
// blank, or the whole line) as camelStyleName does; the rest stays as it is.
std::string camelStyleConst(std::string_view data);

// The name test: "[a-z][a-z0-9\-]*" found anywhere in the name.
bool passesNameTest(std::string_view name);

// The const-definition pattern, found anywhere in the line.
bool holdsConstDefinition(std::string_view line);

// The line is one definition and nothing more: name, "=", the value, and
// optionally a "//" comment, with no number that Go reads as a bad octal
// literal (08, 019). Only such a line, after styling, is a Go constant
// declaration; "a = 5 extra text" holds a definition but is none.
bool isWholeConstDefinition(std::string_view line);

}  // namespace defgen
