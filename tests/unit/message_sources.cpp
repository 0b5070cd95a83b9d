/*
 * Splits C++ or Go source into tokens and works out from them the text of the messages that the
 * source prints. A Lexer makes one pass over the text and hands back a flat token list.
 * messageTemplates then looks at its string tokens, and for each one it takes, messageOf walks
 * outwards to the bounds of its expression and the call around it. The walks go by brackets and
 * separators alone, with no syntax tree, so they depend on how the lexer cuts operators and joins
 * literals.
 */
#include "tests/unit/message_sources.h"

#include <re2/re2.h>

#include <cstdint>
#include <set>

#include "base/utf8_text.h"

namespace defgen::test {

namespace {

using Kind = SourceToken::Kind;

// Bytes from 0x80 up count as word characters, so a UTF-8 name stays in one token. The cast is
// needed because a plain char may be signed, and such bytes would then compare as negative.
bool wordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (unsigned char)c >= 0x80;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the escape after a backslash at s[i] (i on the character after the
// backslash); appends its value and returns the index after it. C++ and Go
// agree on the escapes the sources use, except that C++ reads every hex
// digit after \x and Go exactly two.
size_t readEscape(std::string_view s, size_t i, bool go, std::string& out) {
  if (i >= s.size()) return i;
  const char c = s[i++];
  switch (c) {
    case 'n': out += '\n'; return i;
    case 't': out += '\t'; return i;
    case 'r': out += '\r'; return i;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      int value = c - '0';
      // Takes at most two digits after the first: \101 goes 1, 8, 65 and gives 'A'.
      for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) value = value * 8 + (s[i++] - '0');
      out += char(value);
      return i;
    }
    case 'x': {
      int value = 0;
      for (int k = 0; i < s.size() && hexValue(s[i]) >= 0 && (!go || k < 2); ++k) value = value * 16 + hexValue(s[i++]);
      out += char(value);
      return i;
    }
    case 'u': case 'U': {
      uint32_t value = 0;
      for (int k = 0; k < (c == 'u' ? 4 : 8) && i < s.size() && hexValue(s[i]) >= 0; ++k) {
        value = value * 16 + uint32_t(hexValue(s[i++]));
      }
      appendUtf8(out, value);
      return i;
    }
    case 'a': out += '\a'; return i;
    case 'b': out += '\b'; return i;
    case 'f': out += '\f'; return i;
    case 'v': out += '\v'; return i;
    default: out += c; return i;  // \\ \" \' \?
  }
}

// Serves for one run: the tokens are moved out at its end. The source is held as a view and must
// stay alive until then, while the tokens own their text. An unclosed literal may leave i_ past
// the end, so i_ is compared with the size before each read.
class Lexer {
 public:
  Lexer(std::string_view s, bool go) : s_(s), go_(go) {}

  std::vector<SourceToken> run() {
    // True until the first character of a line that is no blank, so only a # in that place starts
    // a preprocessor line.
    bool line_start = true;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
        line_start = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
        continue;
      }
      if (!go_ && line_start && c == '#') {  // a preprocessor line
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
        // The newline is left unread, so that the top of the loop counts it and sets line_start
        // again.
        continue;
      }
      line_start = false;
      if (s_.substr(i_, 2) == "//") {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (s_.substr(i_, 2) == "/*") {
        const size_t end = s_.find("*/", i_ + 2);
        // The jump below passes over newlines that the main loop never sees, so they are counted
        // here. An unclosed comment takes the rest of the source.
        countLines(i_, end == std::string_view::npos ? s_.size() : end);
        i_ = end == std::string_view::npos ? s_.size() : end + 2;
      } else if (c == '"') {
        string();
      } else if (go_ && c == '`') {
        rawGo();
      } else if (!go_ && c == 'R' && i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
        // Must come before the word branch, which would otherwise take the R as a word and leave
        // the quote to string(), where backslashes are decoded.
        rawCpp();
      } else if (c == '\'') {
        // Character literals give no token, but they have to be stepped over as a whole: the quote
        // in '"' would otherwise open a string.
        skipRune();
      } else if (wordChar(c) || (go_ && c == '$')) {
        word();
      } else {
        punct();
      }
    }
    return std::move(tokens_);
  }

 private:
  void countLines(size_t from, size_t to) {
    for (size_t k = from; k < to && k < s_.size(); ++k) line_ += s_[k] == '\n';
  }

  void add(Kind kind, std::string text, int line) {
    // Adjacent C++ literals are one string.
    if (!go_ && kind == Kind::String && !tokens_.empty() && tokens_.back().kind == Kind::String) {
      // The joined token keeps the line of its first literal. Comments and line breaks between
      // literals leave no token, so they don't prevent the joining.
      tokens_.back().text += text;
      return;
    }
    tokens_.push_back({kind, std::move(text), line});
  }

  void string() {
    // Taken before the scan, because a newline inside the literal advances line_ and the token
    // belongs to the line it starts on.
    const int line = line_;
    std::string value;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] == '\\') {
        i_ = readEscape(s_, i_ + 1, go_, value);
      } else {
        if (s_[i_] == '\n') ++line_;
        value += s_[i_++];
      }
    }
    ++i_;
    add(Kind::String, std::move(value), line);
  }

  void rawGo() {
    const int line = line_;
    const size_t end = s_.find('`', i_ + 1);
    const size_t stop = end == std::string_view::npos ? s_.size() : end;
    countLines(i_, stop);
    add(Kind::String, std::string(s_.substr(i_ + 1, stop - i_ - 1)), line);
    i_ = stop + 1;
  }

  void rawCpp() {
    const int line = line_;
    const size_t open = s_.find('(', i_ + 2);
    // For R"x(a)b)x" the closing mark is )x", so the parenthesis after the a doesn't end the
    // string.
    const std::string close = ")" + std::string(s_.substr(i_ + 2, open - i_ - 2)) + "\"";
    const size_t end = s_.find(close, open);
    countLines(i_, end);
    add(Kind::String, std::string(s_.substr(open + 1, end - open - 1)), line);
    i_ = end + close.size();
  }

  void skipRune() {
    ++i_;
    while (i_ < s_.size() && s_[i_] != '\'') i_ += s_[i_] == '\\' ? 2 : 1;
    ++i_;
  }

  void word() {
    const size_t start = i_;
    while (i_ < s_.size() && (wordChar(s_[i_]) || (go_ && s_[i_] == '$'))) ++i_;
    std::string text(s_.substr(start, i_ - start));
    // A string prefix (u8"...", L"...") belongs to the string.
    if (!go_ && i_ < s_.size() && s_[i_] == '"' && (text == "u8" || text == "u" || text == "U" || text == "L")) {
      // Drops the prefix and leaves i_ on the quote. run() then reads the literal next, and with
      // no word token in between it can still join the string before it.
      return;
    }
    add(Kind::Word, std::move(text), line_);
  }

  void punct() {
    // Operators have to stay whole for the walks below: a split "::" would leave ":" tokens, which
    // end an expression, and a split "+=" would leave a "+" that looks like a concatenation.
    static const char* const kLong[] = {"...", "::", "->", "<<", ">>", "==", "!=", "<=", ">=", "&&",
                                        "||",  "+=", "-=", ":=", "++", "--", "|=", "&=", "^="};
    for (const char* op : kLong) {
      if (s_.substr(i_, std::string_view(op).size()) == op) {
        add(Kind::Punct, op, line_);
        i_ += std::string_view(op).size();
        return;
      }
    }
    add(Kind::Punct, std::string(1, s_[i_]), line_);
    ++i_;
  }

  std::string_view s_;
  bool go_;
  size_t i_ = 0;
  int line_ = 1;
  std::vector<SourceToken> tokens_;
};

bool isPunct(const SourceToken& t, std::string_view text) { return t.kind == Kind::Punct && t.text == text; }

// Braces are not counted as brackets here; endsExpression treats them as bounds instead.
bool opens(const SourceToken& t) { return isPunct(t, "(") || isPunct(t, "["); }
bool closes(const SourceToken& t) { return isPunct(t, ")") || isPunct(t, "]"); }

// Tokens that end an expression on either side.
bool endsExpression(const SourceToken& t) {
  if (t.kind == Kind::Word) return t.text == "return" || t.text == "case";
  if (t.kind != Kind::Punct) return false;
  // "+" is absent because it joins the operands of one message. "<<" is present, so each streamed
  // operand is an expression of its own.
  static const std::set<std::string> kEnds = {",", ";", "{", "}", "=", ":=", "?", ":", "<<", "+=", "==", "!="};
  return kEnds.contains(t.text);
}

// The first token of the expression that holds tokens[i].
size_t expressionStart(const std::vector<SourceToken>& tokens, size_t i) {
  // Walking backwards, a closing bracket goes one level in and an opening one comes out. In x =
  // f(a, b) + "s", the walk from "s" ignores the comma at depth 1, stops at "=" and returns the
  // index of f. An opening bracket at depth 0 encloses the expression and ends it too.
  int depth = 0;
  for (size_t j = i; j-- > 0;) {
    const SourceToken& t = tokens[j];
    if (closes(t)) {
      ++depth;
    } else if (opens(t)) {
      if (depth == 0) return j + 1;
      --depth;
    } else if (depth == 0 && endsExpression(t)) {
      return j + 1;
    }
  }
  return 0;
}

// One past the last token of the expression that holds tokens[i].
size_t expressionEnd(const std::vector<SourceToken>& tokens, size_t i) {
  int depth = 0;
  for (size_t j = i + 1; j < tokens.size(); ++j) {
    const SourceToken& t = tokens[j];
    if (opens(t)) {
      ++depth;
    } else if (closes(t)) {
      if (depth == 0) return j;
      --depth;
    } else if (depth == 0 && endsExpression(t)) {
      return j;
    }
  }
  return tokens.size();
}

// The template of tokens [a, b): operands joined by "+"; a string operand
// stands for itself, any other for a placeholder.
std::string expressionTemplate(const std::vector<SourceToken>& tokens, size_t a, size_t b, bool verbs) {
  std::string out;
  int depth = 0;
  size_t operand = a;
  // Adds the operand that ends before `end`; an empty range adds nothing. Only a literal standing
  // alone keeps its text. "a" + f(x + y) + "b" gives a, one placeholder, b, since the inner "+" is
  // at depth 1.
  const auto flush = [&](size_t end) {
    if (end == operand) return;
    if (end - operand == 1 && tokens[operand].kind == Kind::String) {
      out += verbs ? withVerbsReplaced(tokens[operand].text) : tokens[operand].text;
    } else {
      out += kPlaceholder;
    }
  };
  for (size_t j = a; j < b; ++j) {
    if (opens(tokens[j])) ++depth;
    if (closes(tokens[j])) --depth;
    if (depth == 0 && isPunct(tokens[j], "+")) {
      flush(j);
      operand = j + 1;
    }
  }
  flush(b);
  return out;
}

// The call whose argument list holds the expression starting at `a`: the
// index of its "(", or npos.
size_t enclosingCall(const std::vector<SourceToken>& tokens, size_t a) {
  int depth = 0;
  for (size_t j = a; j-- > 0;) {
    const SourceToken& t = tokens[j];
    if (closes(t)) {
      ++depth;
    } else if (opens(t)) {
      // Commas are passed over on the way, so any argument finds its call. An index bracket gives
      // npos, and a parenthesis that only groups is returned like a call's.
      if (depth == 0) return isPunct(t, "(") ? j : std::string::npos;
      --depth;
    } else if (depth == 0 && (isPunct(t, ";") || isPunct(t, "{") || isPunct(t, "}"))) {
      return std::string::npos;
    }
  }
  return std::string::npos;
}

// The arguments of the call whose "(" is at `open`, as token ranges.
std::vector<std::pair<size_t, size_t>> callArguments(const std::vector<SourceToken>& tokens, size_t open) {
  std::vector<std::pair<size_t, size_t>> args;
  int depth = 0;
  size_t start = open + 1;
  for (size_t j = open + 1; j < tokens.size(); ++j) {
    if (opens(tokens[j])) ++depth;
    if (closes(tokens[j])) {
      if (depth == 0) {
        // An empty last range is left out, so f() has no arguments and a trailing comma adds none.
        if (j > start) args.push_back({start, j});
        return args;
      }
      --depth;
    }
    if (depth == 0 && isPunct(tokens[j], ",")) {
      args.push_back({start, j});
      start = j + 1;
    }
  }
  return args;
}

// The name of the function called at `open` ("fmt.Sprintf", "formatted").
std::string calleeName(const std::vector<SourceToken>& tokens, size_t open) {
  if (open == 0 || tokens[open - 1].kind != Kind::Word) return {};
  std::string name = tokens[open - 1].text;
  // Keeps one qualifier at most: a.b.C( gives "b.C". C++ qualifies with "::", so std::snprintf(
  // gives plain "snprintf".
  if (open >= 3 && isPunct(tokens[open - 2], ".") && tokens[open - 3].kind == Kind::Word) {
    name = tokens[open - 3].text + "." + name;
  }
  return name;
}

bool printfFamily(const std::string& callee, bool go) {
  if (!go) return callee == "formatted" || callee == "std.snprintf" || callee == "snprintf";
  return callee == "fmt.Sprintf" || callee == "fmt.Printf" || callee == "fmt.Errorf";
}

// noticeLine is the common file's fmt.Sprintln of what LoadDiff prints.
bool printlnFamily(const std::string& callee) {
  return callee == "fmt.Println" || callee == "fmt.Sprintln" || callee == "noticeLine";
}
bool printFamily(const std::string& callee) { return callee == "fmt.Print" || callee == "fmt.Sprint"; }
bool writesStdout(const std::string& callee) {
  return callee == "fmt.Print" || callee == "fmt.Printf" || callee == "fmt.Println";
}

bool holdsLetter(std::string_view text) {
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return holdsChinese(text);
}

// The whole message that the string at tokens[i] takes part in.
std::string messageOf(const std::vector<SourceToken>& tokens, size_t i, bool go) {
  const size_t a = expressionStart(tokens, i);
  const size_t b = expressionEnd(tokens, i);
  const size_t open = enclosingCall(tokens, a);
  const std::string callee = open == std::string::npos ? std::string() : calleeName(tokens, open);
  // Go's print functions build one message from all their arguments, so the whole list is used,
  // whichever argument holds tokens[i]. Verbs stay as written, since these functions don't
  // interpret them.
  if (go && (printlnFamily(callee) || printFamily(callee))) {
    std::string out;
    for (const auto& [x, y] : callArguments(tokens, open)) {
      if (!out.empty() && printlnFamily(callee)) out += ' ';
      out += expressionTemplate(tokens, x, y, false);
    }
    return out;
  }
  // Only a string that begins the first argument is the format. Without a call the callee is empty
  // and printfFamily is false, so the sum on npos is never evaluated.
  const bool format = printfFamily(callee, go) && a == open + 1;
  return expressionTemplate(tokens, a, b, !go || format);
}

}  // namespace

std::vector<SourceToken> lexCpp(std::string_view source) { return Lexer(source, false).run(); }
std::vector<SourceToken> lexGo(std::string_view source) { return Lexer(source, true).run(); }

bool holdsChinese(std::string_view text) {
  // The CJK ideographs and the full-width punctuation of the messages.
  static const RE2 kChinese(R"([\x{3000}-\x{303F}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}])");
  return RE2::PartialMatch(text, kChinese);
}

std::string withVerbsReplaced(std::string_view text) {
  static const RE2 kVerb(R"(%[-+# 0]*(?:\*|[0-9]+)?(?:\.(?:\*|[0-9]+))?[a-zA-Z])");
  std::string out;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '%') {
      out += text[k];
      continue;
    }
    if (k + 1 < text.size() && text[k + 1] == '%') {
      out += '%';
      ++k;
      continue;
    }
    re2::StringPiece rest(text.data() + k, text.size() - k);
    re2::StringPiece verb;
    // The anchor ties the match to this "%"; a free search could find a later verb and put the
    // placeholder in the wrong place.
    if (kVerb.Match(rest, 0, rest.size(), RE2::ANCHOR_START, &verb, 1)) {
      out += kPlaceholder;
      // One less than the verb's length, as the loop adds one: for "%5.2f" k moves by 4 and then
      // 1.
      k += verb.size() - 1;
    } else {
      out += '%';
    }
  }
  return out;
}

// Works string by string, so a concatenation of two Chinese literals is found twice, with the same
// text; duplicates are kept.
std::vector<SourceText> messageTemplates(const std::vector<SourceToken>& tokens, bool go, bool english_prints,
                                         const std::string& file, int first_line) {
  std::vector<SourceText> found;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SourceToken& t = tokens[i];
    if (t.kind != Kind::String) continue;
    bool take = holdsChinese(t.text);
    if (!take && english_prints) {
      const size_t open = enclosingCall(tokens, expressionStart(tokens, i));
      take = open != std::string::npos && writesStdout(calleeName(tokens, open));
    }
    if (!take) continue;
    std::string message = messageOf(tokens, i, go);
    if (holdsLetter(message)) found.push_back({std::move(message), file + ":" + std::to_string(first_line + t.line - 1)});
  }
  return found;
}

}  // namespace defgen::test
