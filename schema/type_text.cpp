/*
 * Cuts type texts and names into pieces by commas, byte counts or character sets. Apart from the
 * decode variable, results are views into the caller's text, which must outlive them.
 */
#include "schema/type_text.h"

namespace defgen {

std::vector<std::string_view> commaParts(std::string_view type_text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t comma = type_text.find(',', start);
    if (comma == std::string_view::npos) {
      // Pushed even when empty, so "json," gives two parts and an empty text gives one.
      parts.push_back(type_text.substr(start));
      return parts;
    }
    parts.push_back(type_text.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string_view baseType(std::string_view type_text) {
  auto parts = commaParts(type_text);
  return parts.size() == 2 ? parts[0] : type_text;
}

std::string_view firstCommaPart(std::string_view type_text) { return type_text.substr(0, type_text.find(',')); }

std::string_view jsonTypeName(std::string_view type_text) {
  auto parts = commaParts(type_text);
  return parts.size() == 2 && parts[0] == "json" ? parts[1] : std::string_view();
}

std::string_view jsonElementType(std::string_view T) {
  // Comparing sizes first keeps the unsigned subtraction from wrapping on a short name.
  return T.substr(0, T.size() > kJsonTypeSuffixBytes ? T.size() - kJsonTypeSuffixBytes : 0);
}

std::string jsonDecodeVariable(std::string_view T) {
  std::string t(T);
  for (char& c : t) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return t;
}

std::string_view trimSet(std::string_view text, std::string_view set) {
  size_t begin = text.find_first_not_of(set);
  // Without this return, substr would throw on an empty text or one made up wholly of set
  // characters.
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(set);
  return text.substr(begin, end - begin + 1);
}

}  // namespace defgen
