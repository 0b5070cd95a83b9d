#pragma once
// Go source text as tokens, the way the Go compiler reads it: identifiers,
// keywords, literals (numbers, runes, interpreted and raw strings) and
// operators, comments dropped, and the semicolons that Go inserts at line
// ends. Used to read the declarations that a json column's row 4 holds,
// which are copied into the table file as they are.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace defgen {

struct GoToken {
  enum class Kind {
    Identifier,
    Keyword,
    Literal,    // a number, rune, string or raw string
    Operator,   // operators and punctuation: ( ) [ ] { } , ; . := ...
    Semicolon,  // inserted at a line end (or the text's end)
    End,        // after the last token
  };
  Kind kind = Kind::End;
  std::string_view text;  // as written; empty for an inserted semicolon and End
  int line = 1;           // 1-based line of the text

  bool is(std::string_view op) const { return (kind == Kind::Operator || kind == Kind::Keyword) && text == op; }
  // A ";" written or inserted.
  bool endsStatement() const { return kind == Kind::Semicolon || is(";"); }
  bool isString() const { return kind == Kind::Literal && (text.starts_with('"') || text.starts_with('`')); }
};

// Why a text is no Go source, and the 1-based line where that shows.
struct GoSyntaxError {
  int line = 1;
  std::string problem;
};

// The tokens of `text`, ending with an End token; the brackets ( [ { must
// pair up. Fails on the first fault: an unterminated string, raw string,
// rune or comment, a bad escape, a character or name Go does not take,
// invalid UTF-8, a bracket without its partner.
std::optional<GoSyntaxError> goTokens(std::string_view text, std::vector<GoToken>& tokens);

}  // namespace defgen
