#pragma once
// Go string literals for texts that come from workbooks.
#include <string>
#include <string_view>

namespace defgen {

// An interpreted literal "...": backslash, quote, \n, \r, \t and \xNN for
// every other byte below 0x20, 0x7F and every byte of an invalid UTF-8
// sequence; valid UTF-8 stays as it is.
std::string goQuoted(std::string_view text);

// A raw literal `...` when the text holds no backquote and no carriage
// return (which a raw literal cannot carry), else goQuoted.
std::string goRawOrQuoted(std::string_view text);

}  // namespace defgen
