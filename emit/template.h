#pragma once
// Generated text is written from templates: one literal per output line with
// its line end visible, and $name$ placeholders filled from named values.
// "$$" stands for one literal "$". Values are inserted as they are, never
// re-scanned, so a value may hold any text.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace defgen {

using TemplateVars = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Appends `tmpl` to `out` with every $name$ replaced by its value. A
// placeholder without a value is a programming error and aborts.
void emit(std::string& out, std::string_view tmpl, TemplateVars vars = {});

}  // namespace defgen
