// The reader of the Go declarations that a json column's row 4 holds:
// tokens as Go reads them, whole top-level declarations, the names they
// declare and the type names their types use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "schema/go_declarations.h"
#include "schema/go_tokens.h"
#include "tests/support/workbook_writer.h"

namespace defgen {
namespace {

using Kind = GoDeclaration::Kind;

// A declaration as "kind name", a method as "method Receiver.Name", a
// type with its uses as "type Name: Use1 pkg.Use2".
std::string described(const GoDeclaration& d) {
  // Each kind but Type returns from inside the switch. Type breaks out to the code below, and so
  // would a kind without a case of its own, which would then read as a type.
  switch (d.kind) {
    case Kind::Func:
      return "func " + d.name;
    case Kind::Method:
      return "method " + d.receiver + "." + d.name;
    case Kind::Var:
      return "var " + d.name;
    case Kind::Const:
      return "const " + d.name;
    case Kind::Type:
      break;
  }
  // The colon is written even when no use follows, so a type whose only names are its own
  // parameters, such as `type Pair[K comparable, V any] map[K]V`, reads as "type Pair:". Each use
  // brings its own blank in front. Uses keep their order and their repeats: two int32 fields give
  // "type Reward: int32 int32".
  std::string text = "type " + d.name + ":";
  for (const GoTypeName& use : d.uses) text += " " + use.written();
  return text;
}

// Turns the declarations into strings, so that a case can list what it expects and a mismatch
// prints in plain text. `error` is overwritten by each call and must be looked at by the caller;
// the strings alone do not tell whether the text was accepted.
std::vector<std::string> read(const std::string& text, std::optional<GoSyntaxError>& error) {
  std::vector<GoDeclaration> declarations;
  error = readGoDeclarations(text, declarations);
  std::vector<std::string> out;
  for (const GoDeclaration& d : declarations) out.push_back(described(d));
  return out;
}

// Each text must be read without an error and give exactly the listed declarations, in the order
// of the text. A group or a name list gives one entry per name, while a type written for several
// fields counts as one use: `struct { X, Y A; Z string }` gives "A string". `init` and `_` give no
// entry, as Go lets both be declared repeatedly.
TEST(GoDeclarations, ReadsWellFormedDeclarations) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> declared;
  };
  // Names that are no element or field types must stay out of the expected uses: array lengths
  // (`[N + 1]Reward` gives Reward alone), type parameters, and whatever stands inside a func or
  // interface type. A name from a package keeps its qualifier, as in json.RawMessage.
  const Case cases[] = {
      {"nothing", "", {}},
      {"blanks and comments only", " \r\n\t// a note\n/* more\n notes */\n", {}},
      {"the rewards type text",
       "type Reward struct {\n\tId    int32 `json:\"id\"`\n\tCount int32 `json:\"count\"`\n}\n\n"
       "type Rewards_Json struct {\n\tsource string\n\titem   []*Reward\n}\n\n"
       "// Items is the decoded reward list.\nfunc (r Rewards_Json) Items() []*Reward { return r.item }",
       {"type Reward: int32 int32", "type Rewards_Json: string Reward", "method Rewards_Json.Items"}},
      {"line ends of a workbook cell", "type A struct {\r\n\tB int\r\n}\r\n", {"type A: int"}},
      {"a grouped type declaration", "type (\n\tA int\n\tB = A\n\tC []map[string]*B\n)",
       {"type A: int", "type B: A", "type C: string B"}},
      {"one line, semicolons written", "type A int; type B struct { X, Y A; Z string }; var v = 1",
       {"type A: int", "type B: A string", "var v"}},
      {"grouped var and const, iota repeated",
       "var (\n\tx int\n\ty, z = 1, \"two\"\n\t_ = 3\n)\nconst (\n\tP = iota\n\tQ\n\tR int = 7\n)",
       {"var x", "var y", "var z", "const P", "const Q", "const R"}},
      {"brackets, braces and quotes inside strings, raw strings, runes and comments",
       "var s = \"}{)(][\\\"\" + `}\n{` + string('}') + string('\\'') // }\n/* { */ const c = '{'",
       {"var s", "const c"}},
      {"a func literal in a value", "var f = func() int { x := 1; return x }", {"var f"}},
      {"composite literal values", "var m = map[string][]int{\"a\": {1, 2}}\nvar r = Reward{Id: 1}",
       {"var m", "var r"}},
      {"methods on pointer, unnamed and generic receivers",
       "func (r *A) M() {}\nfunc (A) N() (int, error) { return 0, nil }\nfunc (l *List[T]) Len() int { return 0 }",
       {"method A.M", "method A.N", "method List.Len"}},
      {"functions, init and blank names left out",
       "func init() {}\nfunc init() {}\nfunc _() {}\nvar _ = 1\nfunc Get() *Reward { return nil }",
       {"func Get"}},
      {"a function with a struct result", "func F() struct{ A int } { return struct{ A int }{} }", {"func F"}},
      {"embedded fields and tags",
       "type E struct {\n\tReward\n\t*Gift `json:\"g\"`\n\tjson.RawMessage\n\tList[int]\n\tN [2]Item \"yaml:\\\"n\\\"\"\n}",
       {"type E: Reward Gift json.RawMessage List int Item"}},
      {"function and interface types are not followed",
       "type H struct {\n\tF func(x Undeclared) Other\n\tI interface{ M(Y) Z }\n\tC chan<- *Msg\n\tR <-chan int\n}",
       {"type H: Msg int"}},
      {"generic types: the parameters are no uses",
       "type List[T any] struct { items []T; next *List[T] }\ntype Pair[K comparable, V any] map[K]V\n"
       "type Set[T interface{ ~int | ~string }] map[T]struct{}\ntype Two[A, B any] struct{ a A; b B }",
       {"type List: List", "type Pair:", "type Set:", "type Two:"}},
      {"array lengths are no type parameters",
       "type A [N]int\ntype B [N + 1]Reward\ntype C [P * 2]string\ntype D [pkg.N]int\ntype E [...]int",
       {"type A: int", "type B: Reward", "type C: string", "type D: int", "type E: int"}},
      {"generic function", "func Map[T, U any](xs []T, f func(T) U) []U { return nil }", {"func Map"}},
      {"numbers of every shape",
       "const (\n\ta = 0x1F\n\tb = 1_000\n\tc = 0b101\n\td = 0o17\n\te = 1.5e-3\n\tf = .5\n\tg = 0x1p-2\n\th = 2i\n\ti = 1.\n)",
       {"const a", "const b", "const c", "const d", "const e", "const f", "const g", "const h", "const i"}},
      {"escapes", "var s = \"\\a\\b\\f\\n\\r\\t\\v\\\\\\\"\\x41\\101\\u4e2d\\U0001F600\"\nvar r = '\\x00'",
       {"var s", "var r"}},
      {"non-ASCII names and strings", "type 奖励 struct { 数量 int32 }\nvar 名 = \"中文\"",
       {"type 奖励: int32", "var 名"}},
      {"a comment over lines ends the line", "var a = 1 /* x\n */ var b = 2", {"var a", "var b"}},
  };
  for (const Case& c : cases) {
    std::optional<GoSyntaxError> error;
    const std::vector<std::string> declared = read(c.text, error);
    EXPECT_FALSE(error.has_value()) << c.what << ": line " << error.value_or(GoSyntaxError{}).line << " "
                                    << error.value_or(GoSyntaxError{}).problem;
    EXPECT_EQ(declared, c.declared) << c.what;
  }
}

TEST(GoDeclarations, RefusesWhatIsNoSequenceOfDeclarations) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string problem;
  };
  // The offending text is quoted in the message, and some characters that would not show are
  // spelled out: byte 1 as "\x01", the byte order mark as "U+FEFF". The NUL case passes its
  // length, 6, to the string constructor, since a plain literal would end at the NUL. `var v` asks
  // for a type, while a first const without a value asks for "=", whether or not it has a type.
  const Case cases[] = {
      {"a missing closing brace",
       "type Reward struct {\n\tId int32\n\ntype Rewards_Json struct {\n\tsource string\n}", 6,
       "缺少\"}\"，与第1行的\"{\"对应"},
      {"a closing brace too many", "type A struct{}\n}", 2, "\"}\"前面没有与它对应的\"{\""},
      {"brackets crossed", "var a = f(x]", 1, "\"]\"与第1行的\"(\"不对应"},
      {"a package clause", "package def\ntype A int", 1, "只能写type、func、var与const声明，不能写\"package\""},
      {"an import", "type A int\nimport \"time\"", 2, "只能写type、func、var与const声明，不能写\"import\""},
      {"a statement at top level", "x := 1", 1, "只能写type、func、var与const声明，不能写\"x\""},
      {"a comment as the only text but not marked", "奖励列表", 1,
       "只能写type、func、var与const声明，不能写\"奖励列表\""},
      {"a stray semicolon", "type A int;;", 1, "只能写type、func、var与const声明，不能写\";\""},
      {"an unterminated string", "var s = \"abc\ntype A int", 1, "字符串没有结束"},
      {"an unterminated raw string", "var s = `abc\ntype A int", 1, "原始字符串没有结束"},
      {"an unterminated comment", "type A int /* note", 1, "注释没有结束"},
      {"an empty rune", "var r = ''", 1, "字符常量的格式不正确"},
      {"a rune of two characters", "var r = 'ab'", 1, "字符常量的格式不正确"},
      {"an unknown escape", "var s = \"\\q\"", 1, "转义字符的格式不正确：\"\\q\""},
      {"a short hex escape", "var s = \"\\x4\"", 1, "转义字符的格式不正确：\"\\x4\""},
      {"an octal escape above 255", "var s = \"\\400\"", 1, "转义字符的格式不正确：\"\\400\""},
      {"a surrogate", "var s = \"\\uD800\"", 1, "转义字符的格式不正确：\"\\uD800\""},
      {"a single quote escaped in a string", "var s = \"\\'\"", 1, "转义字符的格式不正确：\"\\'\""},
      {"a number with letters", "const n = 12ab", 1, "数字的格式不正确：\"12ab\""},
      {"an exponent without digits", "const n = 1e", 1, "数字的格式不正确：\"1e\""},
      {"a character Go does not know", "type A int @", 1, "含有Go不认识的字符或名称：\"@\""},
      {"a full-width comma", "type A struct { X，Y int }", 1, "含有Go不认识的字符或名称：\"X，Y\""},
      {"a no-break space", "type A\xc2\xa0int", 1, "含有Go不认识的字符或名称：\"A\xc2\xa0int\""},
      {"a control character", "type A int\x01", 1, "含有Go不认识的字符或名称：\"\\x01\""},
      {"a NUL byte in a comment", std::string("// a\0b", 6), 1, "含有Go不认识的字符或名称：\"\\x00\""},
      {"a byte order mark", "type A int\n\xEF\xBB\xBF", 2, "含有Go不认识的字符或名称：\"U+FEFF\""},
      {"invalid UTF-8 in a string", "var s = \"\xff\"", 1, "含有无效的UTF-8编码"},
      {"a type without a name", "type struct{}", 1, "此处应为名称"},
      {"a keyword as a name", "type func int", 1, "此处应为名称"},
      {"a type without its type", "type A", 1, "此处应为类型"},
      {"a var without type or value", "var v", 1, "此处应为类型"},
      {"a var with = and no value", "var v =\n", 1, "此处应为值"},
      {"the first const without value", "const C", 1, "此处应为\"=\""},
      {"a const with a type and no value", "const C int", 1, "此处应为\"=\""},
      {"two fields on one line", "type A struct { X int Y int }", 1, "此处应为\";\""},
      {"a field without a type", "type A struct {\n\tX, Y\n}", 2, "此处应为类型"},
      {"junk after a type", "type A int int", 1, "此处应为\";\""},
      {"a map without its key's bracket", "type A map string", 1, "此处应为\"[\""},
      {"a function without a body", "func F() int", 1, "函数缺少函数体"},
      {"a function without parameters", "func F {}", 1, "此处应为\"(\""},
      {"an empty receiver", "func () M() {}", 1, "方法的接收者格式不正确"},
      {"init as a var", "var init = 1", 1, "init只能声明为函数"},
      {"init as a type", "type init int", 1, "init只能声明为函数"},
      {"empty type arguments", "type A List[]", 1, "此处应为类型"},
  };
  for (const Case& c : cases) {
    std::optional<GoSyntaxError> error;
    read(c.text, error);
    // ASSERT, because the next lines dereference the optional. The first text that is wrongly
    // accepted therefore ends the test, and the later cases do not run.
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->problem, c.problem) << c.what;
    EXPECT_EQ(error->line, c.line) << c.what;
  }
}

// The text of a Go source file after its package clause and imports.
std::string_view afterImports(std::string_view source) {
  std::vector<GoToken> tokens;
  if (goTokens(source, tokens)) return {};
  // Counts on the semicolon that is inserted at the end of the package line: `package fmt` makes
  // three tokens, so index 3 is the first one behind them.
  size_t k = 3;  // package, its name, ";"
  while (k < tokens.size() && tokens[k].is("import")) {
    // In a grouped import each path's line ends with an inserted semicolon of its own. Going to
    // ")" first keeps the search below from stopping there: with `import ( "fmt" ; ) ;` it would
    // otherwise end behind "fmt" and leave ")" as the next token.
    if (tokens[k + 1].is("(")) {
      while (!tokens[k].is(")")) ++k;  // import paths hold no ")"
    }
    while (!tokens[k].endsStatement()) ++k;
    ++k;
  }
  // A file may hold nothing behind its package clause and imports. The next token is then the end
  // mark, and there is no text to return.
  if (k >= tokens.size() || tokens[k].kind == GoToken::Kind::End) return {};
  // Each token's text points into `source`, so the pointer difference is the token's offset. The
  // result is a view as well, valid only as long as the string behind `source`.
  return source.substr(size_t(tokens[k].text.data() - source.data()));
}

// Every Go source file that comes with the Go toolchain, as top-level
// declarations: none is refused but for functions without a body, which
// only assembly code (never a table file) gives, and two test files whose
// struct tags go vet refuses (as the reader does).
TEST(GoDeclarations, AcceptsTheDeclarationsOfTheGoSources) {
  namespace fs = std::filesystem;
  // A fixed place: on a machine that keeps its Go sources elsewhere, the test is skipped and not
  // failed.
  const fs::path root = "/usr/lib/go/src";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no Go sources at " << root;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    // testdata holds faulty code on purpose.
    if (entry.path().extension() != ".go" || path.find("/testdata/") != std::string::npos) continue;
    const std::string source = test::readText(path);
    std::vector<GoDeclaration> declarations;
    const std::optional<GoSyntaxError> error = readGoDeclarations(afterImports(source), declarations);
    // Tests of the json package hold tags that go vet refuses on purpose.
    const bool vet_refuses = path.ends_with("encoding/json/decode_test.go") || path.ends_with("encoding/json/tagkey_test.go");
    // ADD_FAILURE records the file and goes on, so one run names every file that is wrongly
    // refused. The missing body is recognised by its wording, which must stay equal to the
    // reader's message.
    if (error && error->problem != "函数缺少函数体" && !vet_refuses) ADD_FAILURE() << path << ": " << error->problem;
    ++files;
  }
  // Without a lower bound the test would also pass on a directory tree in which the filter leaves
  // no file to read.
  EXPECT_GT(files, 1000u);
}

TEST(GoDeclarations, ReadsTheTypeOfAField) {
  struct Case {
    const char* text;
    std::vector<std::string> uses;  // empty with `valid` false: refused
    bool valid = true;
  };
  // readGoType takes exactly one type. A semicolon at its end is accepted, but nothing may follow
  // it: "Reward;" passes and "Reward; Gift" does not. Predeclared types are reported like any
  // other, so map[string]Reward uses both string and Reward.
  const Case cases[] = {
      {"Rewards_Json", {"Rewards_Json"}},
      {" Reward", {"Reward"}},
      {"[]Reward", {"Reward"}},
      {"*Reward", {"Reward"}},
      {"map[string]Reward", {"string", "Reward"}},
      {"[3]*Gift", {"Gift"}},
      {"json.RawMessage", {"json.RawMessage"}},
      {"struct{ A int }", {"int"}},
      {"List[Reward]", {"List", "Reward"}},
      {"Foo Bar", {}, false},
      {"[]", {}, false},
      {"map[string]", {}, false},
      {"Reward;", {"Reward"}},
      {"Reward; Gift", {}, false},
      {"Reward /*", {}, false},
  };
  for (const Case& c : cases) {
    std::vector<GoTypeName> uses;
    const std::optional<GoSyntaxError> error = readGoType(c.text, uses);
    EXPECT_EQ(!error.has_value(), c.valid) << c.text;
    // A refused text has no uses to compare; whether the refusal was expected has just been
    // checked.
    if (error) continue;
    std::vector<std::string> written;
    for (const GoTypeName& use : uses) written.push_back(use.written());
    EXPECT_EQ(written, c.uses) << c.text;
  }
}

TEST(GoTokens, InsertsSemicolonsAsGoDoes) {
  std::vector<GoToken> tokens;
  ASSERT_FALSE(goTokens("a\nb +\n(c)\n\nreturn\nx++\n// c\n\"s\" /* 1\n2 */ y", tokens).has_value());
  std::string kinds;
  // A semicolon token shows as ";" whatever text it holds, and every other token as a blank and
  // its text. The end token's text is empty, which gives the last blank of the expected string.
  for (const GoToken& t : tokens) kinds += t.kind == GoToken::Kind::Semicolon ? std::string(";") : " " + std::string(t.text);
  // After an identifier, a literal, ")", return and "++"; not after "+";
  // a comment over two lines ends its line; the text's end ends the last.
  EXPECT_EQ(kinds, " a; b + ( c ); return; x ++; \"s\"; y; ");
  EXPECT_EQ(tokens.back().kind, GoToken::Kind::End);
  EXPECT_EQ(tokens[tokens.size() - 3].line, 9);  // y, after the raw lines counted
}

TEST(GoTokens, CountsLinesInsideRawStrings) {
  std::vector<GoToken> tokens;
  ASSERT_FALSE(goTokens("var s = `a\nb\nc`\nvar t", tokens).has_value());
  EXPECT_EQ(tokens[tokens.size() - 3].text, "t");
  EXPECT_EQ(tokens[tokens.size() - 3].line, 4);
}

TEST(GoTypes, PredeclaredTypesOnly) {
  for (const char* name : {"int32", "string", "bool", "float32", "error", "any", "byte", "rune", "uintptr"}) {
    EXPECT_TRUE(isGoPredeclaredType(name)) << name;
  }
  // These fail for different reasons: comparable is a constraint and cannot be a field's type;
  // nil, true, len and iota are predeclared but no types; Int32 differs in case; the last one is
  // no name at all.
  for (const char* name : {"comparable", "nil", "true", "len", "Int32", "iota", ""}) {
    EXPECT_FALSE(isGoPredeclaredType(name)) << name;
  }
}

}  // namespace
}  // namespace defgen
