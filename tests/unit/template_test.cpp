// The template engine every generated text goes through: placeholders filled
// from named values, "$$" for a literal dollar, values never re-scanned, and
// a template that asks for a value it was not given stops the generator
// instead of writing a text with a hole in it.
#include <gtest/gtest.h>

#include "emit/template.h"

namespace defgen {
namespace {

TEST(Emit, FillsPlaceholdersAndKeepsEverythingElse) {
  struct Case {
    std::string_view tmpl;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"no placeholder\r\n", "no placeholder\r\n"},
      {"var cnf$N$ []*$N$\r\n", "var cnfItem []*Item\r\n"},
      {"$N$$S$", "ItemAttr"},                        // two placeholders side by side
      {"$$", "$"},                                   // the escape alone
      {"a$$b$$c", "a$b$c"},                          // escapes between texts
      {"$$$N$", "$Item"},                            // escape, then a placeholder
      {"$N$$$", "Item$"},                            // placeholder, then an escape
      {"line\r\n\n$S$\n", "line\r\n\nAttr\n"},       // line ends pass unchanged
      {"$V$", "$N$ and $$"},                         // a value is not scanned again
      {"$E$|", "|"},                                 // an empty value
  };
  for (const Case& c : cases) {
    std::string out = "kept ";
    emit(out, c.tmpl, {{"N", "Item"}, {"S", "Attr"}, {"V", "$N$ and $$"}, {"E", ""}});
    EXPECT_EQ(out, "kept " + c.expected) << c.tmpl;
  }
}

TEST(Emit, UnusedValuesAreAllowed) {
  std::string out;
  emit(out, "type $S$ struct {\r\n", {{"S", "Attr"}, {"N", "Item"}});
  EXPECT_EQ(out, "type Attr struct {\r\n");
}

TEST(EmitDeathTest, MissingValueOrOpenPlaceholderAborts) {
  struct Case {
    std::string_view tmpl;
    std::string message;
  } cases[] = {
      {"func Get$T$() {", "no value for \\$T\\$"},
      {"$n$", "no value for \\$n\\$"},  // names are case-sensitive
      {"price in $", "unterminated placeholder"},
      {"$N$ and $S", "unterminated placeholder"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          std::string out;
          emit(out, c.tmpl, {{"S", "Attr"}, {"N", "Item"}});
        },
        c.message)
        << c.tmpl;
  }
}

}  // namespace
}  // namespace defgen
