#pragma once
// The messages of the programs' sources, as templates: the printed text
// with every part that varies (a printf verb, an operand that is no string
// literal) replaced by kPlaceholder. Used to keep docs/messages.md true.
#include <string>
#include <string_view>
#include <vector>

namespace defgen::test {

inline constexpr char kPlaceholder = '\x01';

// A string literal of the sources or of the Go text they hold, decoded, with
// the file and line it stands on.
struct SourceText {
  std::string text;
  std::string where;
};

// One token of C++ or Go source.
struct SourceToken {
  enum class Kind { String, Word, Punct } kind;
  std::string text;  // a string's decoded value; otherwise the token as written
  int line = 0;
};

// C++ or Go source as tokens: comments and preprocessor lines dropped,
// adjacent string literals joined (C++), `$name$` placeholders read as words.
std::vector<SourceToken> lexCpp(std::string_view source);
std::vector<SourceToken> lexGo(std::string_view source);

// The message templates that a token list holds:
//   - every string holding a Chinese character, as the whole message it
//     takes part in (a concatenation, a printf format, the arguments of
//     Go's fmt.Println, fmt.Sprintln or the common file's noticeLine joined
//     by blanks);
//   - with `english_prints`, the messages that Go's fmt.Print, fmt.Printf
//     and fmt.Println write to standard output, whatever their language.
// `go` selects Go's rules: verbs count only in a printf format.
// `first_line` is the line of `file` on which the tokens' line 1 stands.
std::vector<SourceText> messageTemplates(const std::vector<SourceToken>& tokens, bool go, bool english_prints,
                                         const std::string& file, int first_line = 1);

// `text` with its printf verbs (%s, %d, %v, %x, %5.2f ...) replaced by
// kPlaceholder and "%%" by "%".
std::string withVerbsReplaced(std::string_view text);

bool holdsChinese(std::string_view text);

}  // namespace defgen::test
