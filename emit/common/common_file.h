#pragma once
// The common file def/common.go: head, registry literal, fixed tail.
#include <string>

#include "base/error.h"

namespace defgen::common {

// Appends the head, up to the opening of the registry literal.
void genRegexpAndLoad1(std::string& buf);

// Closes the registry, appends the tail and writes the whole buffer to `df`.
Error genRegexpAndLoad2(std::string& buf, const std::string& df);

}  // namespace defgen::common
