#pragma once
// Go string literals for texts that come from workbooks. Whatever a cell
// holds, the literal ends where it should and the Go compiler accepts it.
#include <string>
#include <string_view>

namespace defgen {

// An interpreted literal "...": backslash, quote, \n, \r, \t and \xNN for
// every other byte below 0x20, 0x7F and every byte of an invalid UTF-8
// sequence; valid UTF-8 stays as it is, except the byte order mark U+FEFF,
// which Go rejects anywhere but at the start of a file and is written as
// its three bytes \xef\xbb\xbf. A text without such bytes gives "text".
std::string goQuoted(std::string_view text);
void appendGoQuoted(std::string& out, std::string_view text);

// The text of such a literal without its quotes, with `special` (a byte
// between 0x20 and 0x7E) written as `special_escape` instead of the quote.
void appendGoEscaped(std::string& out, std::string_view text, char special, std::string_view special_escape);

// A raw literal `...` when the text can stand in one: no backquote, no
// carriage return (which Go drops from raw literals), and nothing that Go
// rejects in a source file (NUL, invalid UTF-8, U+FEFF). Otherwise goQuoted.
std::string goRawOrQuoted(std::string_view text);
void appendGoRawOrQuoted(std::string& out, std::string_view text);

// The text of a line comment: on one line (carriage returns and line feeds
// become blanks) and without what Go rejects in a source file: NUL, invalid
// UTF-8 and U+FEFF are written as \x00, \xNN and \ufeff.
std::string goCommentText(std::string_view text);

}  // namespace defgen
