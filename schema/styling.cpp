#include "schema/styling.h"
namespace defgen {
std::string camelStyleName(std::string_view name) { return std::string(name); }
std::string camelStyleConst(std::string_view data) { return std::string(data); }
bool passesNameTest(std::string_view) { return true; }
bool holdsConstDefinition(std::string_view) { return true; }
}
