/*
 * Formats the whole common file in memory, then hands it to replaceFile, whose error goes back to
 * the caller unchanged.
 */
#include "tool/run/common_file.h"

#include "base/platform.h"
#include "emit/common/common_file.h"

namespace defgen::common {

Error writeCommonFile(const std::string& path, const BuildSettings& settings, std::string_view registry_entries,
                      bool compact_rows) {
  return platform::replaceFile(path, commonFileText(settings, registry_entries, compact_rows));
}

}  // namespace defgen::common
