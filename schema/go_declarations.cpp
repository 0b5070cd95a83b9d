#include "schema/go_declarations.h"

#include <algorithm>
#include <array>
#include <set>

#include "schema/header_messages.h"

namespace defgen {

namespace {

using Kind = GoDeclaration::Kind;

// Reads declarations and types from the tokens of one text, whose brackets
// pair up (goTokens checked that). Each step returns false after it has
// noted the problem at the token where it stopped.
class DeclarationReader {
 public:
  explicit DeclarationReader(const std::vector<GoToken>& tokens) : t_(tokens) {}

  std::optional<GoSyntaxError> declarations(std::vector<GoDeclaration>& out) {
    out_ = &out;
    while (peek().kind != GoToken::Kind::End) {
      if (!topLevelDeclaration()) return error_;
      if (peek().kind == GoToken::Kind::End) break;
      if (!peek().endsStatement()) {
        problem(goTokenExpected(";"));
        return error_;
      }
      take();
    }
    return std::nullopt;
  }

  std::optional<GoSyntaxError> singleType(std::vector<GoTypeName>& uses) {
    if (!type(uses)) return error_;
    if (peek().endsStatement()) take();
    if (peek().kind != GoToken::Kind::End) {
      problem(goTokenExpected(";"));
      return error_;
    }
    return std::nullopt;
  }

 private:
  const GoToken& peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  const GoToken& take() {
    const GoToken& t = peek();
    if (i_ + 1 < t_.size()) ++i_;
    return t;
  }

  bool problem(std::string text) {
    if (!error_) error_ = GoSyntaxError{peek().line, std::move(text)};
    return false;
  }

  bool expect(std::string_view op) {
    if (!peek().is(op)) return problem(goTokenExpected(op));
    take();
    return true;
  }

  bool name(std::string& out) {
    if (peek().kind != GoToken::Kind::Identifier) return problem(goNameExpected());
    out = std::string(take().text);
    return true;
  }

  // The index just past the partner of the bracket at index k.
  size_t pastPartner(size_t k) const {
    int depth = 0;
    for (; k < t_.size(); ++k) {
      const GoToken& t = t_[k];
      if (t.is("(") || t.is("[") || t.is("{")) ++depth;
      if ((t.is(")") || t.is("]") || t.is("}")) && --depth == 0) return k + 1;
    }
    return t_.size() - 1;
  }

  // Moves past the bracket at the current token and everything up to its
  // partner.
  void skipBracketed() { i_ = pastPartner(i_); }

  bool declare(Kind kind, std::string name, int line, std::vector<GoTypeName> uses = {},
               std::string receiver = {}) {
    if (name == "_") return true;
    if (name == "init" && kind != Kind::Method) {
      if (kind != Kind::Func) return problem(goInitNotFunction());
      return true;  // any number of init functions, none a name
    }
    out_->push_back({kind, std::move(name), line, std::move(receiver), std::move(uses)});
    return true;
  }

  bool topLevelDeclaration() {
    const GoToken& t = peek();
    if (t.is("func")) return function();
    if (!t.is("type") && !t.is("var") && !t.is("const")) return problem(goNotADeclaration(t.text));
    take();
    if (t.is("type")) return group([this](bool) { return typeSpec(); });
    const Kind kind = t.is("var") ? Kind::Var : Kind::Const;
    return group([this, kind](bool first) { return valueSpec(kind, first); });
  }

  // Items separated by ";" (written or at line ends) up to `close`, the
  // opening bracket read; `item` is told whether it reads the first.
  template <typename Item>
  bool statements(std::string_view close, Item item) {
    for (bool first = true; !peek().is(close); first = false) {
      if (!item(first)) return false;
      if (peek().is(close)) break;
      if (!peek().endsStatement()) return problem(goTokenExpected(";"));
      take();
    }
    take();
    return true;
  }

  // One spec, or a parenthesised list of them.
  template <typename Spec>
  bool group(Spec spec) {
    if (!peek().is("(")) return spec(true);
    take();
    return statements(")", spec);
  }

  bool typeSpec() {
    const int line = peek().line;
    std::string declared;
    if (!name(declared)) return false;
    std::set<std::string> parameters;
    if (peek().is("[") && typeParameters()) readTypeParameters(parameters);
    if (peek().is("=")) take();
    std::vector<GoTypeName> uses;
    if (!type(uses)) return false;
    std::erase_if(uses, [&](const GoTypeName& u) { return u.package.empty() && parameters.contains(u.name); });
    return declare(Kind::Type, std::move(declared), line, std::move(uses));
  }

  // Whether "type T [" opens type parameters rather than an array length,
  // as the Go parser decides: a parameter name followed by a constraint,
  // or a list with a comma. "[N]", "[N+1]" and "[P *C]" are lengths.
  bool typeParameters() const {
    if (peek(1).kind != GoToken::Kind::Identifier) return false;
    const size_t end = pastPartner(i_) - 1;
    int depth = 0;
    for (size_t k = i_ + 1; k < end; ++k) {
      const GoToken& t = t_[k];
      if (t.is("(") || t.is("[") || t.is("{")) ++depth;
      if (t.is(")") || t.is("]") || t.is("}")) --depth;
      if (depth == 0 && t.is(",")) return true;
    }
    const GoToken& second = peek(2);
    if (second.kind == GoToken::Kind::Identifier) return true;
    for (std::string_view op : {"[", "~", "<-", "interface", "func", "map", "chan", "struct"}) {
      if (second.is(op)) return true;
    }
    return false;
  }

  // The names of the type parameters: those that start the list or follow
  // one of its commas.
  void readTypeParameters(std::set<std::string>& names) {
    const size_t end = pastPartner(i_);
    int depth = 0;
    bool name_next = true;
    for (; i_ < end; ++i_) {
      const GoToken& t = t_[i_];
      if (depth == 1 && name_next && t.kind == GoToken::Kind::Identifier) names.emplace(t.text);
      name_next = false;
      if (t.is("(") || t.is("[") || t.is("{")) ++depth;
      if (t.is(")") || t.is("]") || t.is("}")) --depth;
      if (depth == 1 && (t.is("[") || t.is(","))) name_next = true;
    }
  }

  // var and const specs: names, an optional type, and values (an
  // expression list, not read further); a const spec after the first of
  // its group may repeat the one before it with its names alone.
  bool valueSpec(Kind kind, bool first) {
    std::vector<std::pair<std::string, int>> names;
    do {
      if (!names.empty()) take();  // the comma
      const int line = peek().line;
      std::string declared;
      if (!name(declared)) return false;
      names.emplace_back(std::move(declared), line);
    } while (peek().is(","));
    const bool bare = peek().endsStatement() || peek().is(")") || peek().kind == GoToken::Kind::End;
    if (kind == Kind::Const && bare) {
      if (first) return problem(goTokenExpected("="));
    } else {
      std::vector<GoTypeName> unused;
      if (!peek().is("=") && !type(unused)) return false;
      const bool typed_var = kind == Kind::Var && !peek().is("=");
      if (!typed_var && (!expect("=") || !expressions())) return false;
    }
    for (auto& [declared, line] : names) {
      if (!declare(kind, std::move(declared), line)) return false;
    }
    return true;
  }

  // Everything up to the end of the spec: the next ";" or the ")" of its
  // group outside brackets.
  bool expressions() {
    const size_t start = i_;
    while (!peek().endsStatement() && !peek().is(")") && peek().kind != GoToken::Kind::End) {
      if (peek().is("(") || peek().is("[") || peek().is("{")) skipBracketed();
      else take();
    }
    if (i_ == start) return problem(goValueExpected());
    return true;
  }

  bool function() {
    take();  // func
    std::string receiver;
    if (peek().is("(") && !readReceiver(receiver)) return false;
    const int line = peek().line;
    std::string declared;
    if (!name(declared)) return false;
    if (peek().is("[")) skipBracketed();  // type parameters
    if (!peek().is("(")) return problem(goTokenExpected("("));
    skipBracketed();
    if (!result()) return false;
    if (!peek().is("{")) return problem(goFunctionBodyMissing());
    skipBracketed();
    if (!receiver.empty()) return declare(Kind::Method, std::move(declared), line, {}, std::move(receiver));
    return declare(Kind::Func, std::move(declared), line);
  }

  // A function's results: a parenthesised list, one type, or none.
  bool result() {
    if (peek().is("(")) {
      skipBracketed();
      return true;
    }
    if (!startsType(peek())) return true;
    std::vector<GoTypeName> unused;
    return type(unused);
  }

  // "(r *T)", "(r T[P])", "(T)": the name of the receiver's type.
  bool readReceiver(std::string& receiver) {
    const size_t end = pastPartner(i_) - 1;  // the closing ")"
    size_t k = i_ + 1;
    const auto at = [&](size_t j) -> const GoToken& { return t_[std::min(j, end)]; };
    if (at(k).kind == GoToken::Kind::Identifier &&
        (at(k + 1).kind == GoToken::Kind::Identifier || at(k + 1).is("*") || at(k + 1).is("("))) {
      ++k;  // the receiver's own name
    }
    while (at(k).is("*") || at(k).is("(")) ++k;
    if (k >= end || at(k).kind != GoToken::Kind::Identifier) return problem(goBadReceiver());
    receiver = std::string(at(k).text);
    i_ = end + 1;
    return true;
  }

  static bool startsType(const GoToken& t) {
    if (t.kind == GoToken::Kind::Identifier) return true;
    for (std::string_view op : {"(", "*", "[", "<-", "map", "chan", "func", "struct", "interface"}) {
      if (t.is(op)) return true;
    }
    return false;
  }

  // One type; the type names it uses are appended to `uses`.
  bool type(std::vector<GoTypeName>& uses) {
    const GoToken& t = peek();
    if (t.kind == GoToken::Kind::Identifier) return typeName(uses);
    if (t.is("(")) {
      take();
      return type(uses) && expect(")");
    }
    if (t.is("*")) {
      take();
      return type(uses);
    }
    if (t.is("[")) {
      if (peek(1).is("]")) {
        take();
        take();
      } else {
        skipBracketed();  // an array's length
      }
      return type(uses);
    }
    if (t.is("map")) {
      take();
      return expect("[") && type(uses) && expect("]") && type(uses);
    }
    if (t.is("chan")) {
      take();
      if (peek().is("<-")) take();
      return type(uses);
    }
    if (t.is("<-")) {
      take();
      return expect("chan") && type(uses);
    }
    if (t.is("func")) {
      take();
      if (!peek().is("(")) return problem(goTokenExpected("("));
      skipBracketed();  // parameters, not followed
      return result();
    }
    if (t.is("struct")) {
      take();
      return fields(uses);
    }
    if (t.is("interface")) {
      take();
      if (!peek().is("{")) return problem(goTokenExpected("{"));
      skipBracketed();  // methods and type sets, not followed
      return true;
    }
    return problem(goTypeExpected());
  }

  // A type name, qualified or not, with its type arguments.
  bool typeName(std::vector<GoTypeName>& uses) {
    const GoToken& first = take();
    GoTypeName used{{}, std::string(first.text), first.line};
    if (peek().is(".")) {
      take();
      used.package = used.name;
      if (!name(used.name)) return false;
    }
    uses.push_back(std::move(used));
    if (!peek().is("[")) return true;
    take();
    while (true) {
      if (!type(uses)) return false;
      if (!peek().is(",")) break;
      take();
      if (peek().is("]")) break;  // a trailing comma
    }
    return expect("]");
  }

  bool fields(std::vector<GoTypeName>& uses) {
    return expect("{") && statements("}", [&](bool) { return field(uses); });
  }

  // "a, b T", "T", "*T", "pkg.T", "T[P]", each with an optional tag.
  bool field(std::vector<GoTypeName>& uses) {
    const GoToken& t = peek();
    bool embedded = t.is("*");
    if (!embedded && t.kind != GoToken::Kind::Identifier) return problem(goNameExpected());
    if (!embedded) {
      const GoToken& after = peek(1);
      const auto endsField = [](const GoToken& n) { return n.endsStatement() || n.is("}") || n.isString(); };
      embedded = after.is(".") || endsField(after) ||
                 (after.is("[") && endsField(t_[std::min(pastPartner(i_ + 1), t_.size() - 1)]));
    }
    if (!embedded) {
      take();
      while (peek().is(",")) {
        take();
        std::string unused;
        if (!name(unused)) return false;
      }
    }
    if (!type(uses)) return false;
    if (peek().isString()) take();  // the tag
    return true;
  }

  const std::vector<GoToken>& t_;
  size_t i_ = 0;
  std::vector<GoDeclaration>* out_ = nullptr;
  std::optional<GoSyntaxError> error_;
};

}  // namespace

std::optional<GoSyntaxError> readGoDeclarations(std::string_view text, std::vector<GoDeclaration>& declarations) {
  declarations.clear();
  std::vector<GoToken> tokens;
  if (std::optional<GoSyntaxError> e = goTokens(text, tokens)) return e;
  return DeclarationReader(tokens).declarations(declarations);
}

std::optional<GoSyntaxError> readGoType(std::string_view text, std::vector<GoTypeName>& uses) {
  uses.clear();
  std::vector<GoToken> tokens;
  if (std::optional<GoSyntaxError> e = goTokens(text, tokens)) return e;
  return DeclarationReader(tokens).singleType(uses);
}

bool isGoPredeclaredType(std::string_view name) {
  // comparable is a constraint only, no type a field may have.
  static constexpr std::array<std::string_view, 21> kTypes = {
      "bool",   "byte",   "complex64", "complex128", "error",  "float32", "float64",
      "int",    "int8",   "int16",     "int32",      "int64",  "rune",    "string",
      "uint",   "uint8",  "uint16",    "uint32",     "uint64", "uintptr", "any",
  };
  return std::find(kTypes.begin(), kTypes.end(), name) != kTypes.end();
}

}  // namespace defgen
