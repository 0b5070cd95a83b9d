#pragma once
// Writes def/common.go once the walk and the checks across the run are done.
#include <string>
#include <string_view>

#include "base/error.h"
#include "emit/build_settings.h"

namespace defgen::common {

// Writes the common file's text (commonFileText) with the run's registry
// entries to `path`, in one piece; `compact_rows`: a table of the run is
// written in the compact form.
Error writeCommonFile(const std::string& path, const BuildSettings& settings, std::string_view registry_entries,
                      bool compact_rows = false);

}  // namespace defgen::common
