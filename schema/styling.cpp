#include "schema/styling.h"

#include <re2/re2.h>

namespace defgen {

namespace {

// Appends `part` with a leading lowercase ASCII letter turned into its capital.
void appendCapitalised(std::string& out, std::string_view part) {
  if (part.empty()) return;
  char first = part.front();
  out.push_back(first >= 'a' && first <= 'z' ? char(first - 32) : first);
  out.append(part.substr(1));
}

}  // namespace

std::string camelStyleName(std::string_view name) {
  std::string styled;
  styled.reserve(name.size());
  size_t start = 0;
  while (true) {
    size_t underscore = name.find('_', start);
    appendCapitalised(styled, name.substr(start, underscore - start));
    if (underscore == std::string_view::npos) return styled;
    start = underscore + 1;
  }
}

std::string camelStyleConst(std::string_view data) {
  // Only the text before the first blank is the constant's name; a blank in
  // first place leaves no name to cut off, so the whole line is styled.
  size_t blank = data.find(' ');
  if (blank == std::string_view::npos || blank == 0) return camelStyleName(data);
  return camelStyleName(data.substr(0, blank)) + std::string(data.substr(blank));
}

bool passesNameTest(std::string_view name) {
  static const RE2 kNamePattern(R"([a-z][a-z0-9\-]*)");
  return RE2::PartialMatch(name, kNamePattern);
}

bool holdsConstDefinition(std::string_view line) {
  static const RE2 kConstDefinition(R"([a-zA-Z]\w*\s*=\s*(?:\d+|\d+<<\d+|\d+(?:[\|\+\-\^]\d+)+)(?:\s*\/\/.+)?)");
  return RE2::PartialMatch(line, kConstDefinition);
}

bool isWholeConstDefinition(std::string_view line) {
  static const RE2 kWholeDefinition(R"([a-zA-Z]\w*\s*=\s*(\d+|\d+<<\d+|\d+(?:[\|\+\-\^]\d+)+)(?:\s*//.*)?)");
  std::string value;
  if (!RE2::FullMatch(line, kWholeDefinition, &value)) return false;
  // A number with a leading zero is octal in Go, where 8 and 9 are no digits.
  for (size_t start = 0; start < value.size();) {
    size_t end = value.find_first_not_of("0123456789", start);
    if (end == std::string::npos) end = value.size();
    const std::string_view number = std::string_view(value).substr(start, end - start);
    if (number.size() > 1 && number[0] == '0' && number.find_first_of("89") != std::string_view::npos) return false;
    start = end == value.size() ? end : value.find_first_of("0123456789", end);
    if (start == std::string::npos) break;
  }
  return true;
}

}  // namespace defgen
