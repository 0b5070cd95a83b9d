/*
 * Turns Go source text into a token list, first checking the whole text for bytes that Go refuses
 * everywhere and then reading token by token from a single position. A reader moves that position
 * past what it took before it appends the token, whose text is the stretch in between. The scanner
 * also carries the current line and whether a line end must now add a semicolon. Brackets are
 * paired on the finished list, where strings and comments can no longer be mistaken for code. The
 * first fault stops the work and is returned; no value means success.
 */
#include "schema/go_tokens.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/utf8_text.h"
#include "schema/go_names.h"
#include "schema/header_messages.h"

namespace defgen {

namespace {

// Longest first, so that the first match is the longest.
constexpr std::array<std::string_view, 48> kOperators = {
    "&^=", "<<=", ">>=", "...", "&&", "||", "<-", "++", "--", "==", "!=", "<=", ">=", ":=", "&^", "<<",
    ">>",  "+=",  "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "+",  "-",  "*",  "/",  "%",  "&",  "|",
    "^",   "<",   ">",   "=",   "!",  "~",  "(",  ")",  "[",  "]",  "{",  "}",  ",",  ";",  ".",  ":",
};

// Counts "_" as a letter, as Go does in names.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// A byte that may belong to an identifier; bytes of non-ASCII characters
// are taken along and the whole run is judged by isGoIdentifier.
bool isNameByte(char c) { return isAsciiLetter(c) || isDigit(c) || static_cast<unsigned char>(c) >= 0x80; }

// A character as a message shows it: control characters as \xNN.
std::string visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // escaped as well, breaking up non-ASCII characters. A tab becomes \x09.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The first byte of `text` that Go refuses anywhere in a source file, even
// in a string or comment: invalid UTF-8, NUL, or a byte order mark (which
// Go allows only as a file's first character).
std::optional<size_t> refusedEverywhere(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0) return i;
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t len = utf8SequenceLength(text.substr(i));
    // A length of 0 marks an invalid sequence. It has to return here, since adding 0 to i would
    // keep the loop on the same byte forever.
    if (len == 0 || text.substr(i, len) == "\xEF\xBB\xBF") return i;
    i += len;
  }
  return std::nullopt;
}

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<GoToken>& tokens) : text_(text), tokens_(tokens) {}

  std::optional<GoSyntaxError> scan() {
    // This check must come before any token is read: at() uses NUL to mean the end of the text,
    // and quoted() steps by utf8SequenceLength, which would not advance on an invalid sequence.
    if (std::optional<size_t> at = refusedEverywhere(text_)) {
      const int line = int(std::count(text_.begin(), text_.begin() + std::ptrdiff_t(*at), '\n')) + 1;
      if (text_[*at] == '\0') return GoSyntaxError{line, goBadCharacter("\\x00")};
      return GoSyntaxError{line, text_.substr(*at, 3) == "\xEF\xBB\xBF" ? goBadCharacter("U+FEFF") : goInvalidUtf8()};
    }
    while (pos_ < text_.size()) {
      if (std::optional<GoSyntaxError> e = next()) return e;
    }
    // Ends the last statement when the text has no final line break: "var x int" still gets a
    // semicolon after int.
    endLine();
    // A text that ends unfinished shows it on the line of its last token.
    tokens_.push_back({GoToken::Kind::End, {}, tokens_.empty() ? 1 : tokens_.back().line});
    return std::nullopt;
  }

 private:
  char at(size_t k) const { return k < text_.size() ? text_[k] : '\0'; }

  // Go inserts a semicolon at a line end after a token that can end a
  // statement.
  void endLine() {
    if (semicolon_) tokens_.push_back({GoToken::Kind::Semicolon, {}, line_});
    // Cleared so that blank lines after a statement add no further semicolons.
    semicolon_ = false;
  }

  void push(GoToken::Kind kind, size_t start, int line) {
    // The caller must have moved pos_ past the token already. The text is a view into the source,
    // not a copy, and `line` is the line where the token starts.
    const std::string_view text = text_.substr(start, pos_ - start);
    tokens_.push_back({kind, text, line});
    // Each token decides anew whether a line end after it adds a semicolon. After "return" or ")"
    // it does; after "func", "(" or "," it does not, which lets an argument list run on over
    // several lines.
    switch (kind) {
      case GoToken::Kind::Identifier:
      case GoToken::Kind::Literal: semicolon_ = true; break;
      case GoToken::Kind::Keyword:
        semicolon_ = text == "break" || text == "continue" || text == "fallthrough" || text == "return";
        break;
      default: semicolon_ = text == ")" || text == "]" || text == "}" || text == "++" || text == "--"; break;
    }
  }

  std::optional<GoSyntaxError> next() {
    const char c = text_[pos_];
    if (c == '\n') {
      endLine();
      ++line_;
      ++pos_;
      return std::nullopt;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
      return std::nullopt;
    }
    if (c == '/' && at(pos_ + 1) == '/') {
      // Stops at the line break, not past it, so that the next call still ends and counts the
      // line: "x // note" gets its semicolon after x.
      pos_ = std::min(text_.find('\n', pos_), text_.size());
      return std::nullopt;
    }
    if (c == '/' && at(pos_ + 1) == '*') return blockComment();
    const size_t start = pos_;
    const int line = line_;
    // Has to come before the operator search: ".5" is a number, while the dots of "..." and "a.b"
    // have no digit after them and fall through to the operators.
    if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)))) return number(start);
    if (isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80) return name(start);
    if (c == '"') return interpreted(start);
    if (c == '\'') return rune(start);
    if (c == '`') {
      const size_t close = text_.find('`', pos_ + 1);
      if (close == std::string_view::npos) return GoSyntaxError{line, goUnterminatedRawString()};
      // A raw string may span lines and knows no escapes. line_ moves on by its line breaks, but
      // the token keeps the line it opened on.
      line_ += int(std::count(text_.begin() + std::ptrdiff_t(pos_), text_.begin() + std::ptrdiff_t(close), '\n'));
      pos_ = close + 1;
      push(GoToken::Kind::Literal, start, line);
      return std::nullopt;
    }
    for (std::string_view op : kOperators) {
      // The order of the table decides: "&^=" is found before "&^" and "&", so it is not split
      // into smaller operators.
      if (text_.substr(pos_).starts_with(op)) {
        pos_ += op.size();
        push(GoToken::Kind::Operator, start, line);
        return std::nullopt;
      }
    }
    return GoSyntaxError{line, goBadCharacter(visible(text_.substr(pos_, 1)))};
  }

  // A comment that spans lines ends the line it starts on.
  std::optional<GoSyntaxError> blockComment() {
    const size_t close = text_.find("*/", pos_ + 2);
    if (close == std::string_view::npos) return GoSyntaxError{line_, goUnterminatedComment()};
    const int lines =
        int(std::count(text_.begin() + std::ptrdiff_t(pos_), text_.begin() + std::ptrdiff_t(close), '\n'));
    // Must run before line_ moves on, since the semicolon belongs to the line where the comment
    // starts.
    if (lines > 0) endLine();
    line_ += lines;
    pos_ = close + 2;
    return std::nullopt;
  }

  std::optional<GoSyntaxError> name(size_t start) {
    while (pos_ < text_.size() && isNameByte(text_[pos_])) ++pos_;
    // A non-ASCII character that is no letter joins the run instead of splitting it: "a，b" with a
    // full-width comma is refused as one name and shown whole.
    const std::string_view word = text_.substr(start, pos_ - start);
    if (!isGoIdentifier(word)) return GoSyntaxError{line_, goBadCharacter(word)};
    push(isGoKeyword(word) ? GoToken::Kind::Keyword : GoToken::Kind::Identifier, start, line_);
    return std::nullopt;
  }

  // Digits, letters, "_" and "." make up a number, and a sign right after
  // an exponent letter ("e" of a decimal, "p" of a hexadecimal number).
  // Only the shape is checked; Go judges the digits.
  std::optional<GoSyntaxError> number(size_t start) {
    // The base decides which letter may take a sign. "1e+5" is one number, but in "0x1e+2" the "e"
    // is a digit, so the number ends at "0x1e" and "+" becomes an operator.
    const bool hex = text_[pos_] == '0' && (at(pos_ + 1) == 'x' || at(pos_ + 1) == 'X');
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      const char before = pos_ > start ? text_[pos_ - 1] : '\0';
      const bool exponent = hex ? (before == 'p' || before == 'P') : (before == 'e' || before == 'E');
      if (isNameByte(c) || c == '.' || ((c == '+' || c == '-') && exponent)) {
        ++pos_;
      } else {
        break;
      }
    }
    const std::string_view number = text_.substr(start, pos_ - start);
    // Stray letters were taken along, so "12abc" fails here as one bad number and is not split
    // into a number and a name.
    if (!numberShape(number)) return GoSyntaxError{line_, goBadNumber(number)};
    push(GoToken::Kind::Literal, start, line_);
    return std::nullopt;
  }

  static bool numberShape(std::string_view n) {
    // The suffix of an imaginary number. "i" is no digit in any base, so removing it first cannot
    // cut a digit off.
    if (n.ends_with('i')) n.remove_suffix(1);
    if (n.empty()) return false;
    std::string_view digits = "0123456789_";
    std::string_view exponent = "eE";
    if (n.size() > 1 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) {
      n.remove_prefix(2);
      digits = "0123456789abcdefABCDEF_";
      exponent = "pP";
    } else if (n.size() > 1 && n[0] == '0' && (n[1] == 'b' || n[1] == 'B' || n[1] == 'o' || n[1] == 'O')) {
      n.remove_prefix(2);
      // Binary and octal numbers take neither a point nor an exponent, so the digits must fill the
      // rest; "0b" alone fails.
      return !n.empty() && n.find_first_not_of("0123456789_") == std::string_view::npos;
    }
    // For "1_000.5e-3" the mantissa is "1_000.5" and the power "-3", whose sign is dropped before
    // its digits are checked. Without an exponent letter, e is npos and the mantissa is the whole
    // rest.
    const size_t e = n.find_first_of(exponent);
    std::string_view mantissa = n.substr(0, e);
    if (const size_t dot = mantissa.find('.'); dot != std::string_view::npos) {
      if (mantissa.find('.', dot + 1) != std::string_view::npos) return false;
    }
    if (mantissa.find_first_not_of(std::string(digits) + ".") != std::string_view::npos) return false;
    // At least one real digit is needed; this refuses "0x", whose mantissa is empty, and "0x_".
    if (mantissa.find_first_not_of("._") == std::string_view::npos) return false;
    if (e == std::string_view::npos) return true;
    std::string_view power = n.substr(e + 1);
    if (!power.empty() && (power[0] == '+' || power[0] == '-')) power.remove_prefix(1);
    return !power.empty() && power.find_first_not_of("0123456789_") == std::string_view::npos;
  }

  static int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    // Setting bit 0x20 folds upper case to lower: "B" becomes "b" and gives 11. Valid only for
    // characters that isHexDigit accepts.
    return (c | 0x20) - 'a' + 10;
  }

  // The escape at pos_ (a backslash) inside a literal closed by `quote`;
  // moves past it.
  std::optional<GoSyntaxError> escape(char quote) {
    const size_t start = pos_;
    const char c = at(pos_ + 1);
    bool valid = true;
    if (c == 'x' || c == 'u' || c == 'U') {
      const size_t digits = c == 'x' ? 2 : c == 'u' ? 4 : 8;
      const long limit = c == 'x' ? 0xFF : 0x10FFFF;
      pos_ += 2;
      long value = 0;
      for (size_t k = 0; k < digits && valid; ++k) {
        valid = isHexDigit(at(pos_));
        if (valid) value = value * 16 + hexValue(text_[pos_++]);
        // Checked after each digit, so the value stops growing just past the limit and cannot
        // overflow a long. "\U00110000" fails at its last digit, where the value reaches 0x110000.
        if (value > limit) valid = false;
      }
      // Surrogate halves are no characters.
      if (c != 'x' && value >= 0xD800 && value <= 0xDFFF) valid = false;
    } else if (c >= '0' && c <= '7') {
      pos_ += 1;
      long value = 0;
      for (int k = 0; k < 3 && valid; ++k) {
        valid = at(pos_) >= '0' && at(pos_) <= '7';
        if (valid) value = value * 8 + (text_[pos_++] - '0');
      }
      // Three octal digits reach 511, but the escape stands for one byte: "\377" is 255 and
      // passes, "\400" is 256 and fails.
      if (value > 0xFF) valid = false;
    } else {
      // Only the quote that closes this literal may be escaped, so \' is refused in a string and
      // \" in a rune.
      valid = c != '\0' && (std::string_view("abfnrtv\\").find(c) != std::string_view::npos || c == quote);
      pos_ += 2;
    }
    if (valid) return std::nullopt;
    // Shows at least the backslash and the byte after it, cut at the end of the text, because pos_
    // may already stand past it when a backslash comes last.
    const size_t end = std::min(std::max(pos_, start + 2), text_.size());
    return GoSyntaxError{line_, goBadEscape(visible(text_.substr(start, end - start)))};
  }

  // An interpreted string or a rune: no line break before the closing
  // quote. `characters` counts what stands between the quotes, an escape
  // as one.
  std::optional<GoSyntaxError> quoted(size_t start, char quote, const std::string& unterminated, size_t& characters) {
    ++pos_;
    characters = 0;
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') return GoSyntaxError{line_, unterminated};
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      // An escaped quote never reaches this test, since escape() moves past the backslash and the
      // quote together.
      if (c == quote) break;
      if (c == '\\') {
        if (std::optional<GoSyntaxError> e = escape(quote)) return e;
      } else {
        pos_ += c < 0x80 ? 1 : utf8SequenceLength(text_.substr(pos_));  // valid: checked first
      }
      ++characters;
    }
    ++pos_;
    push(GoToken::Kind::Literal, start, line_);
    return std::nullopt;
  }

  std::optional<GoSyntaxError> interpreted(size_t start) {
    size_t characters = 0;
    return quoted(start, '"', goUnterminatedString(), characters);
  }

  // One character or one escape between single quotes.
  std::optional<GoSyntaxError> rune(size_t start) {
    size_t characters = 0;
    if (std::optional<GoSyntaxError> e = quoted(start, '\'', goBadRune(), characters)) return e;
    // Refuses '' with a count of 0 and 'ab' with a count of 2; '\n' counts as 1.
    if (characters != 1) return GoSyntaxError{line_, goBadRune()};
    return std::nullopt;
  }

  std::string_view text_;
  std::vector<GoToken>& tokens_;
  size_t pos_ = 0;
  int line_ = 1;
  bool semicolon_ = false;
};

bool opens(std::string_view t) { return t == "(" || t == "[" || t == "{"; }
bool closes(std::string_view t) { return t == ")" || t == "]" || t == "}"; }
std::string_view partner(std::string_view t) {
  if (t == "(") return ")";
  if (t == "[") return "]";
  if (t == "{") return "}";
  if (t == ")") return "(";
  if (t == "]") return "[";
  return "{";
}

// Every ( [ { closed by its partner, innermost first.
std::optional<GoSyntaxError> pairBrackets(const std::vector<GoToken>& tokens) {
  // A stack of the brackets still open. The pointers stay valid because the token list is not
  // changed here.
  std::vector<const GoToken*> open;
  for (const GoToken& t : tokens) {
    if (t.kind != GoToken::Kind::Operator) continue;
    if (opens(t.text)) {
      open.push_back(&t);
    } else if (closes(t.text)) {
      if (open.empty()) return GoSyntaxError{t.line, goUnopenedBracket(t.text, partner(t.text))};
      // Only the innermost open bracket may be closed: in "( [ )" the ")" meets "[" and fails,
      // although a "(" is open further out.
      if (partner(open.back()->text) != t.text) {
        return GoSyntaxError{t.line, goMismatchedBracket(t.text, open.back()->line, open.back()->text)};
      }
      open.pop_back();
    }
  }
  if (open.empty()) return std::nullopt;
  const GoToken& last = *open.back();
  // Reported on the line of the End token, where the missing bracket shows, while the message also
  // names the line of the innermost bracket left open.
  return GoSyntaxError{tokens.back().line, goUnclosedBracket(partner(last.text), last.line, last.text)};
}

}  // namespace

std::optional<GoSyntaxError> goTokens(std::string_view text, std::vector<GoToken>& tokens) {
  // The tokens point into `text`, which must outlive them. After a failed scan the list holds the
  // tokens read so far, without an End token, so it should be used only on success.
  tokens.clear();
  if (std::optional<GoSyntaxError> e = Scanner(text, tokens).scan()) return e;
  return pairBrackets(tokens);
}

}  // namespace defgen
