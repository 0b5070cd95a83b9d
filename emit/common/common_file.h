#pragma once
// The common file def/common.go: head, registry literal, fixed tail.
#include <string>
#include <string_view>

#include "emit/build_settings.h"

namespace defgen::common {

// The text of the common file: the head up to the opening of the registry
// literal, the registry entries of the run's tables (one line per table,
// writeRegistryEntry), the registry's close and the fixed tail; with
// `compact_rows`, then the reader of the tables written in the compact form.
std::string commonFileText(const BuildSettings& settings, std::string_view registry_entries, bool compact_rows = false);

}  // namespace defgen::common
