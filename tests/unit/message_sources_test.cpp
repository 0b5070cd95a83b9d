// The message templates that the docs test finds in C++ and Go sources.
#include "tests/unit/message_sources.h"

#include <gtest/gtest.h>

namespace defgen::test {
namespace {

struct TemplateCase {
  const char* name;
  bool go;
  const char* source;
  // Expected in source order, with a message repeated once for each literal in it that qualifies.
  std::vector<std::string> templates;  // "<>" marks a placeholder
};

// The placeholder is a control character, which would be hard to read in the expectations and in
// failure output.
std::string marked(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == kPlaceholder) out += "<>";
    else out += c;
  }
  return out;
}

class MessageTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(MessageTemplates, AreThePrintedTexts) {
  const TemplateCase& c = GetParam();
  const auto tokens = c.go ? lexGo(c.source) : lexCpp(c.source);
  std::vector<std::string> found;
  // c.go also serves as english_prints, so the Go cases take English output and the C++ cases do
  // not. The file name "x" has no effect, as just the text is compared.
  for (const SourceText& m : messageTemplates(tokens, c.go, c.go, "x")) found.push_back(marked(m.text));
  EXPECT_EQ(found, c.templates);
}

// In GoSprintlnJoinsWithBlanks the first literal ends in a blank and the join adds another, hence
// two blanks before the placeholder. In GoEnglishPrints the fmt.Sprintf format yields nothing,
// because it holds no Chinese and is not written to standard output.
const TemplateCase kCases[] = {
    {"CppFormat", false, R"(return formatted("表%s第%d列，值为：\"%s\"", a, b, c);)", {R"(表<>第<>列，值为："<>")"}},
    {"CppAdjacentLiterals", false, "f(\"甲，\"\n  \"乙%d\", n);", {"甲，乙<>"}},
    {"CppConcatenation", false, R"(return "在文件" + sf + "的第" + std::to_string(c.row) + "行";)",
     {"在文件<>的第<>行", "在文件<>的第<>行", "在文件<>的第<>行"}},
    {"CppLeadingOperand", false, R"(return rule + "，请重命名" + f(x, y);)", {"<>，请重命名<>"}},
    {"CppArgumentOfACall", false, R"(return refusal("不能以\"_\"开头", sf, name);)", {R"(不能以"_"开头)"}},
    {"CppCommentsAndChars", false, "// \"注释\"\n/* \"注释\" */ char q = '\"'; x = \"值\";", {"值"}},
    {"CppPercentSigns", false, R"(x = "百分之%%，%5.2f";)", {"百分之%，<>"}},
    {"GoSprintf", true, "return fmt.Sprintf(`int解析失败，值为：%s`, val)", {"int解析失败，值为：<>"}},
    {"GoSprintlnJoinsWithBlanks", true, R"(return fmt.Sprintln("文件过大 ", u.Name, "超过", max, "字节"))",
     {"文件过大  <> 超过 <> 字节", "文件过大  <> 超过 <> 字节", "文件过大  <> 超过 <> 字节"}},
    {"GoConcatenation", true, "return sf + \" 没有配置内容\"", {"<> 没有配置内容"}},
    {"GoEnglishPrints", true, "fmt.Printf(\"removed %s\", err)\nfmt.Print(\"OK!\")\nfmt.Sprintf(\"%x\", s)",
     {"removed <>", "OK!"}},
    {"GoVerbsOnlyInFormats", true, R"(fmt.Println("百分之%d ", n))", {"百分之%d  <>"}},
    {"GoCommentsIgnored", true, "// fmt.Println(\"注释\")\nx := `原文`", {"原文"}},
    {"GoPlaceholdersOfTemplates", true, "return fmt.Sprintf(`第%d列`, $k$+1)", {"第<>列"}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Sources, MessageTemplates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace defgen::test
