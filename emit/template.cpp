/*
 * Expands a template in one left-to-right pass, pairing each '$' with the next and appending
 * literal text and values to `out` as it goes.
 */
#include "emit/template.h"

#include "base/program_fault.h"

namespace defgen {

void emit(std::string& out, std::string_view tmpl, TemplateVars vars) {
  size_t pos = 0;
  while (true) {
    size_t open = tmpl.find('$', pos);
    if (open == std::string_view::npos) break;
    size_t close = tmpl.find('$', open + 1);
    if (close == std::string_view::npos) {
      programFault("template: unterminated placeholder in \"" + std::string(tmpl) + "\"");
    }
    out.append(tmpl.substr(pos, open - pos));
    if (close == open + 1) {  // "$$"
      out.push_back('$');
      pos = close + 1;
      continue;
    }
    // For "a$x$b", open is 1 and close is 3, so the name is "x" and scanning resumes at 4.
    std::string_view name = tmpl.substr(open + 1, close - open - 1);
    bool found = false;
    // The first match wins if a key is repeated.
    for (const auto& [key, value] : vars) {
      if (key == name) {
        out.append(value);
        found = true;
        break;
      }
    }
    if (!found) {
      programFault("template: no value for $" + std::string(name) + "$");
    }
    pos = close + 1;
  }
  // `pos` may equal the template's size here; substr then yields an empty view.
  out.append(tmpl.substr(pos));
}

}  // namespace defgen
