#include "emit/go_literal.h"
namespace defgen {
std::string goQuoted(std::string_view text) { return std::string(text); }
std::string goRawOrQuoted(std::string_view text) { return std::string(text); }
}
