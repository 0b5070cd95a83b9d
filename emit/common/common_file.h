#pragma once
// The common file def/common.go: head, registry literal, fixed tail.
#include <string>

#include "base/error.h"
#include "emit/run_context.h"

namespace defgen::common {

// Appends the head, up to the opening of the registry literal; the
// conversions append one registry entry per table after it.
void writeCommonHead(std::string& common_file, const BuildSettings& settings);

// Closes the registry, appends the tail and writes the whole text to `path`.
Error finishCommonFile(std::string& common_file, const std::string& path);

}  // namespace defgen::common
