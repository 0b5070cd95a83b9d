/*
 * Copies literal runs and looked-up values to the output in a single left-to-right scan, pairing
 * each "$" with the next one.
 */
#include "emit/template.h"

#include <cstdio>
#include <cstdlib>

namespace defgen {

void emit(std::string& out, std::string_view tmpl, TemplateVars vars) {
  size_t pos = 0;
  while (true) {
    size_t open = tmpl.find('$', pos);
    if (open == std::string_view::npos) break;
    size_t close = tmpl.find('$', open + 1);
    if (close == std::string_view::npos) {
      std::fprintf(stderr, "template: unterminated placeholder in \"%.*s\"\n", int(tmpl.size()), tmpl.data());
      std::abort();
    }
    // For "a$x$b" this appends "a", and the append after the loop adds the tail "b".
    out.append(tmpl.substr(pos, open - pos));
    if (close == open + 1) {  // "$$"
      out.push_back('$');
      pos = close + 1;
      continue;
    }
    std::string_view name = tmpl.substr(open + 1, close - open - 1);
    bool found = false;
    // The first matching key wins, so a duplicate later in the list is ignored.
    for (const auto& [key, value] : vars) {
      if (key == name) {
        out.append(value);
        found = true;
        break;
      }
    }
    if (!found) {
      std::fprintf(stderr, "template: no value for $%.*s$\n", int(name.size()), name.data());
      std::abort();
    }
    pos = close + 1;
  }
  out.append(tmpl.substr(pos));
}

}  // namespace defgen
