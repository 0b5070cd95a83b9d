#pragma once
// The Go declarations that a json column's row 4 holds: the text is copied
// into the table file as it is, so it must be a sequence of whole top-level
// declarations (type, func, method, var, const; no package clause, no
// import), and the names it declares join the package of all table files.
// This reads the declarations' shape and names; it does not type-check Go.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schema/go_tokens.h"

namespace defgen {

// A type name that a type expression uses: `Reward`, or `json.RawMessage`
// with its package name.
struct GoTypeName {
  std::string package;  // empty for a name of the package itself
  std::string name;
  int line = 1;

  std::string written() const { return package.empty() ? name : package + "." + name; }
};

// A field of a struct type that row 4 declares: its name (an embedded
// field's is its type's name) and its type's tokens written without blanks.
struct GoField {
  std::string name;
  std::string type;
};

struct GoDeclaration {
  enum class Kind { Type, Func, Method, Var, Const };
  // The outermost form of a type's type expression: what a method receiver
  // and the generated code need to know of it.
  enum class Form { Struct, Interface, Pointer, Name, Other };
  Kind kind = Kind::Type;
  std::string name;      // the declared name; a method's own name
  int line = 1;          // 1-based line of the text
  std::string receiver;  // a method: the name of its receiver's type
  // A type: the type names its type expression uses, outside function
  // signatures and interface bodies, which are not followed; its own type
  // parameters are left out.
  std::vector<GoTypeName> uses;
  // A type: those of `uses` that it holds by value (not behind a pointer,
  // slice, map, channel or function), which make a cycle Go refuses.
  std::vector<GoTypeName> value_uses;
  Form form = Form::Other;
  bool alias = false;             // type T = ...
  bool generic = false;           // type T[P any] ...
  std::vector<GoField> fields;    // a struct type's direct fields
  bool pointer_receiver = false;  // a method on *T

  // Whether it declares a name of the package: methods, the blank name and
  // init functions do not.
  bool packageLevel() const { return kind != Kind::Method; }
};

// Reads `text` as a sequence of top-level declarations, in text order (one
// item per name that a var or const entry declares). Blank names and init functions
// are left out.
std::optional<GoSyntaxError> readGoDeclarations(std::string_view text, std::vector<GoDeclaration>& declarations);

// Reads `text` as one Go type (as a field of a record type holds it) and
// gives the type names it uses.
std::optional<GoSyntaxError> readGoType(std::string_view text, std::vector<GoTypeName>& uses);

// One of Go's predeclared types that a field may have (bool, int32,
// string, error, any, ...).
bool isGoPredeclaredType(std::string_view name);

// One of the names that Go predeclares in the universe block (types,
// true, false, iota, nil and the built-in functions, as of Go 1.19). The
// generated code uses them, so no package-level declaration may take one.
bool isGoPredeclaredName(std::string_view name);

}  // namespace defgen
