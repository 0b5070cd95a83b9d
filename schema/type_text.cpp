#include "schema/type_text.h"

namespace defgen {

std::vector<std::string_view> commaParts(std::string_view type_text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t comma = type_text.find(',', start);
    if (comma == std::string_view::npos) {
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

std::string_view firstCommaPart(std::string_view type_text) {
  return type_text.substr(0, type_text.find(','));
}

std::string_view jsonTypeName(std::string_view type_text) {
  auto parts = commaParts(type_text);
  return parts.size() == 2 && parts[0] == "json" ? parts[1] : std::string_view();
}

std::string_view jsonElementType(std::string_view T) {
  return T.substr(0, T.size() > kJsonTypeSuffixBytes ? T.size() - kJsonTypeSuffixBytes : 0);
}

std::string jsonDecodeVariable(std::string_view T) {
  std::string t(T);
  for (char& c : t) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return t;
}

bool isKnownBaseType(std::string_view base) {
  static constexpr std::string_view kBaseTypes[] = {"int",    "bool", "float", "string", "const",
                                                    "unique", "json", "sheet", "referer"};
  for (std::string_view known : kBaseTypes) {
    if (base == known) return true;
  }
  return false;
}

std::string goFieldType(std::string_view F, std::string_view type_text) {
  std::string_view base = baseType(type_text);
  if (base == "int" || base == "const" || base == "unique") return "int32";
  if (base == "float") return "float32";
  if (base == "bool" || base == "string") return std::string(base);
  if (base == "json") return std::string(jsonTypeName(type_text));
  if (base == "sheet" || base == "referer") return "*" + std::string(F);
  return {};
}

std::string_view trimSet(std::string_view text, std::string_view set) {
  size_t begin = text.find_first_not_of(set);
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(set);
  return text.substr(begin, end - begin + 1);
}

}  // namespace defgen
