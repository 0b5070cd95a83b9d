#include "schema/go_declarations.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "schema/header_messages.h"

namespace defgen {

namespace {

using Kind = GoDeclaration::Kind;

// Reads declarations and types from the tokens of one text, whose brackets
// pair up (goTokens checked that). Each step returns false after it has
// noted the problem at the token where it stopped.
// The text of a tag literal: a raw string without its backquotes (and
// carriage returns), an interpreted one with \" and \\ read.
std::string tagText(std::string_view literal) {
  std::string text;
  const bool raw = literal.front() == '`';
  for (size_t k = 1; k + 1 < literal.size(); ++k) {
    if (raw && literal[k] == '\r') continue;
    if (!raw && literal[k] == '\\' && k + 2 < literal.size()) ++k;
    text += literal[k];
  }
  return text;
}

// Go's exported names start with an upper-case letter; a name that starts
// with another letter than A to Z counts as not exported here.
bool exportedName(std::string_view name) { return !name.empty() && name[0] >= 'A' && name[0] <= 'Z'; }

// The key:"value" pairs of a tag, as go vet's struct tag check reads them;
// false where it reports the tag.
bool structTagPairs(std::string_view tag, std::vector<std::pair<std::string, std::string>>& pairs) {
  for (int n = 0; !tag.empty(); ++n) {
    if (n > 0 && tag[0] != ' ') return false;
    tag.remove_prefix(std::min(tag.find_first_not_of(' '), tag.size()));
    if (tag.empty()) break;
    size_t i = 0;
    while (i < tag.size() && tag[i] > ' ' && tag[i] != ':' && tag[i] != '"' && tag[i] != 0x7f) ++i;
    if (i == 0 || i + 1 >= tag.size() || tag[i] != ':' || tag[i + 1] != '"') return false;
    const std::string key(tag.substr(0, i));
    tag.remove_prefix(i + 1);
    std::string value;
    size_t j = 1;
    for (; j < tag.size() && tag[j] != '"'; ++j) {
      if (tag[j] == '\\') {
        if (++j >= tag.size()) return false;
        const char e = tag[j];
        if (e != '"' && e != '\\' && e != 'n' && e != 't' && e != 'r') return false;
        value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        continue;
      }
      if (tag[j] == '\n') return false;
      value += tag[j];
    }
    if (j >= tag.size()) return false;
    tag.remove_prefix(j + 1);
    // Blanks where the json, xml and asn1 readers would not expect them.
    if (key == "json" || key == "xml" || key == "asn1") {
      std::string_view rest = value;
      if (key == "xml") {
        if (rest.find_first_not_of(' ') != 0 || (!rest.empty() && rest.back() == ' ')) return false;
        if (std::count(rest.begin(), rest.end(), ' ') > 1) return false;
        const size_t comma = rest.find(',');
        if (comma != std::string_view::npos && comma > 0 && rest[comma - 1] == ' ') return false;
      }
      const size_t comma = rest.find(',');
      if (key == "asn1" || comma != std::string_view::npos) {
        if (comma != std::string_view::npos) rest = rest.substr(comma + 1);
        if (rest.find(' ') != std::string_view::npos) return false;
      }
    }
    pairs.emplace_back(key, std::move(value));
  }
  return true;
}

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

  bool declare(GoDeclaration declared) {
    if (declared.name == "_") return true;
    if (declared.name == "init" && declared.kind != Kind::Method) {
      if (declared.kind != Kind::Func) return problem(goInitNotFunction());
      return true;  // any number of init functions, none a name
    }
    out_->push_back(std::move(declared));
    return true;
  }

  bool topLevelDeclaration() {
    const GoToken& t = peek();
    if (t.is("func")) return function();
    if (!t.is("type") && !t.is("var") && !t.is("const")) return problem(goNotADeclaration(t.text));
    take();
    if (t.is("type")) return group([this](bool) { return typeEntry(); });
    const Kind kind = t.is("var") ? Kind::Var : Kind::Const;
    return group([this, kind](bool first) { return valueEntry(kind, first); });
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

  // One entry of a declaration, or a parenthesised list of entries.
  template <typename ReadEntry>
  bool group(ReadEntry read_entry) {
    if (!peek().is("(")) return read_entry(true);
    take();
    return statements(")", read_entry);
  }

  bool typeEntry() {
    GoDeclaration declared;
    declared.kind = Kind::Type;
    declared.line = peek().line;
    if (!name(declared.name)) return false;
    std::set<std::string> parameters;
    if (peek().is("[") && typeParameters()) {
      readTypeParameters(parameters);
      declared.generic = true;
    }
    if (peek().is("=")) {
      take();
      declared.alias = true;
    }
    declared.form = formOf(peek());
    value_uses_ = &declared.value_uses;
    if (declared.form == GoDeclaration::Form::Struct) fields_ = &declared.fields;
    const bool read = type(declared.uses);
    value_uses_ = nullptr;
    fields_ = nullptr;
    if (!read) return false;
    const auto parameter = [&](const GoTypeName& u) { return u.package.empty() && parameters.contains(u.name); };
    std::erase_if(declared.uses, parameter);
    std::erase_if(declared.value_uses, parameter);
    return declare(std::move(declared));
  }

  static GoDeclaration::Form formOf(const GoToken& t) {
    using Form = GoDeclaration::Form;
    if (t.is("struct")) return Form::Struct;
    if (t.is("interface")) return Form::Interface;
    if (t.is("*")) return Form::Pointer;
    if (t.kind == GoToken::Kind::Identifier) return Form::Name;
    return Form::Other;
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

  // var and const entries: names, an optional type, and values (an
  // expression list, not read further); a const entry after the first of
  // its group may repeat the one before it with its names alone.
  bool valueEntry(Kind kind, bool first) {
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
      GoDeclaration d;
      d.kind = kind;
      d.name = std::move(declared);
      d.line = line;
      if (!declare(std::move(d))) return false;
    }
    return true;
  }

  // Everything up to the end of the entry: the next ";" or the ")" of its
  // group outside brackets.
  bool expressions() {
    const size_t start = i_;
    while (!peek().endsStatement() && !peek().is(")") && peek().kind != GoToken::Kind::End) {
      if (peek().is("(") || peek().is("[") || peek().is("{"))
        skipBracketed();
      else
        take();
    }
    if (i_ == start) return problem(goValueExpected());
    return true;
  }

  bool function() {
    take();  // func
    GoDeclaration declared;
    declared.kind = Kind::Func;
    if (peek().is("(")) {
      if (!readReceiver(declared.receiver, declared.pointer_receiver)) return false;
      declared.kind = Kind::Method;
    }
    declared.line = peek().line;
    if (!name(declared.name)) return false;
    if (peek().is("[")) skipBracketed();  // type parameters
    if (!peek().is("(")) return problem(goTokenExpected("("));
    skipBracketed();
    if (!result()) return false;
    if (!peek().is("{")) return problem(goFunctionBodyMissing());
    skipBracketed();
    return declare(std::move(declared));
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
  bool readReceiver(std::string& receiver, bool& pointer) {
    const size_t end = pastPartner(i_) - 1;  // the closing ")"
    size_t k = i_ + 1;
    const auto at = [&](size_t j) -> const GoToken& { return t_[std::min(j, end)]; };
    if (at(k).kind == GoToken::Kind::Identifier &&
        (at(k + 1).kind == GoToken::Kind::Identifier || at(k + 1).is("*") || at(k + 1).is("("))) {
      ++k;  // the receiver's own name
    }
    while (at(k).is("*") || at(k).is("(")) {
      if (at(k).is("*")) pointer = true;
      ++k;
    }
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
      return indirect([&] { return type(uses); });
    }
    if (t.is("[")) {
      if (peek(1).is("]")) {
        take();
        take();
        return indirect([&] { return type(uses); });
      }
      skipBracketed();  // an array's length: its elements are held by value
      return type(uses);
    }
    if (t.is("map")) {
      take();
      return indirect([&] { return expect("[") && type(uses) && expect("]") && type(uses); });
    }
    if (t.is("chan")) {
      take();
      if (peek().is("<-")) take();
      return indirect([&] { return type(uses); });
    }
    if (t.is("<-")) {
      take();
      return indirect([&] { return expect("chan") && type(uses); });
    }
    if (t.is("func")) {
      take();
      if (!peek().is("(")) return problem(goTokenExpected("("));
      skipBracketed();  // parameters, not followed
      return indirect([&] { return result(); });
    }
    if (t.is("struct")) {
      take();
      // Only the declared type's own struct lists its fields.
      std::vector<GoField>* own = std::exchange(fields_, nullptr);
      return fields(uses, own);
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
    if (value_uses_ && indirection_ == 0) value_uses_->push_back(used);
    uses.push_back(std::move(used));
    if (!peek().is("[")) return true;
    take();
    // Type arguments are not followed for cycles: whether the generic type
    // holds them by value is its own declaration's affair.
    return indirect([&] {
      while (true) {
        if (!type(uses)) return false;
        if (!peek().is(",")) break;
        take();
        if (peek().is("]")) break;  // a trailing comma
      }
      return expect("]");
    });
  }

  // Reads a type that is reached through an indirection.
  template <typename Read>
  bool indirect(Read read) {
    ++indirection_;
    const bool ok = read();
    --indirection_;
    return ok;
  }

  // A struct's fields; `own` (when given) gets their names and types. Two
  // fields of one name are refused, as Go does.
  bool fields(std::vector<GoTypeName>& uses, std::vector<GoField>* own) {
    std::vector<GoField> listed;
    std::set<std::pair<std::string, std::string>> listed_tags;
    if (!expect("{") || !statements("}", [&](bool) { return field(uses, listed, listed_tags); })) return false;
    if (own) *own = std::move(listed);
    return true;
  }

  // "a, b T", "T", "*T", "pkg.T", "T[P]", each with an optional tag.
  bool field(std::vector<GoTypeName>& uses, std::vector<GoField>& listed,
             std::set<std::pair<std::string, std::string>>& listed_tags) {
    const GoToken& t = peek();
    bool embedded = t.is("*");
    if (!embedded && t.kind != GoToken::Kind::Identifier) return problem(goNameExpected());
    if (!embedded) {
      const GoToken& after = peek(1);
      const auto endsField = [](const GoToken& n) { return n.endsStatement() || n.is("}") || n.isString(); };
      embedded = after.is(".") || endsField(after) ||
                 (after.is("[") && endsField(t_[std::min(pastPartner(i_ + 1), t_.size() - 1)]));
    }
    std::vector<std::pair<std::string, int>> names;
    if (!embedded) {
      names.emplace_back(std::string(take().text), t.line);
      while (peek().is(",")) {
        take();
        const int line = peek().line;
        std::string more;
        if (!name(more)) return false;
        names.emplace_back(std::move(more), line);
      }
    }
    const size_t start = i_;
    const size_t used_before = uses.size();
    if (!type(uses)) return false;
    std::string written;
    for (size_t k = start; k < i_; ++k) written += t_[k].text;
    if (embedded && uses.size() > used_before) names.emplace_back(uses[used_before].name, t.line);
    for (auto& [field_name, line] : names) {
      if (field_name != "_" &&
          std::any_of(listed.begin(), listed.end(), [&](const GoField& f) { return f.name == field_name; })) {
        error_ = GoSyntaxError{line, goDuplicateField(field_name)};
        return false;
      }
      listed.push_back({field_name, written});
    }
    if (peek().isString()) {
      const GoToken& tag = take();
      if (!checkTag(tag, names, embedded, listed_tags)) return false;
    }
    return true;
  }

  // A field's tag as go vet reads it: key:"value" pairs, one blank
  // between them; a json or xml name once per struct; no such tag on a
  // field that is not exported.
  bool checkTag(const GoToken& token, const std::vector<std::pair<std::string, int>>& names, bool embedded,
                std::set<std::pair<std::string, std::string>>& listed_tags) {
    const std::string tag = tagText(token.text);
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!structTagPairs(tag, pairs)) {
      error_ = GoSyntaxError{token.line, goBadStructTag(token.text)};
      return false;
    }
    for (const auto& [key, value] : pairs) {
      if (key != "json" && key != "xml") continue;
      if (value.empty() || value == "-") continue;
      if (!embedded) {
        for (const auto& [field_name, line] : names) {
          if (!exportedName(field_name)) {
            error_ = GoSyntaxError{line, goUnexportedTaggedField(field_name, key)};
            return false;
          }
        }
      }
      const std::string name = value.substr(0, value.find(','));
      if (name.empty()) continue;
      std::string space = key;
      if (key == "xml" && ("," + value + ",").find(",attr,") != std::string::npos) space += " attribute";
      if (!listed_tags.emplace(space, name).second) {
        error_ = GoSyntaxError{token.line, goRepeatedTagName(key, name)};
        return false;
      }
    }
    return true;
  }

  const std::vector<GoToken>& t_;
  size_t i_ = 0;
  std::vector<GoDeclaration>* out_ = nullptr;
  // While a type declaration is read: where its by-value uses and its
  // struct's fields go, and how many indirections lead to the current type.
  std::vector<GoTypeName>* value_uses_ = nullptr;
  std::vector<GoField>* fields_ = nullptr;
  int indirection_ = 0;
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
      "bool",  "byte", "complex64", "complex128", "error", "float32", "float64", "int",    "int8",    "int16", "int32",
      "int64", "rune", "string",    "uint",       "uint8", "uint16",  "uint32",  "uint64", "uintptr", "any",
  };
  return std::find(kTypes.begin(), kTypes.end(), name) != kTypes.end();
}

bool isGoPredeclaredName(std::string_view name) {
  static constexpr std::array<std::string_view, 20> kOthers = {
      "comparable", "true", "false", "iota", "nil", "append", "cap",   "close",   "complex", "copy",
      "delete",     "imag", "len",   "make", "new", "panic",  "print", "println", "real",    "recover",
  };
  return isGoPredeclaredType(name) || std::find(kOthers.begin(), kOthers.end(), name) != kOthers.end();
}

}  // namespace defgen
