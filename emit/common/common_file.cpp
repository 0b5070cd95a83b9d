#include "emit/common/common_file.h"

#include <array>
#include <string_view>

#include "emit/common/fixed_go.h"
#include "emit/common/head_text.h"
#include "emit/template.h"

namespace defgen::common {

std::string commonFileText(const BuildSettings& settings, std::string_view registry_entries, bool compact_rows) {
  std::string common_file;
  common_file.reserve(64 * 1024 + registry_entries.size());
  emit(common_file, kImports, {{"xlsx_import", settings.xlsx_import}});
  for (std::string_view block : {kVariables, kRecords}) emit(common_file, block);
  // The fixed Go has no slots; getInt's line end is the registry's.
  common_file += fixed_go::kGetInt;
  emit(common_file, kRegistryOpen);
  common_file += registry_entries;
  emit(common_file, kRegistryClose);
  constexpr std::array kTail = {fixed_go::kTail,       fixed_go::kUpdate,  fixed_go::kReload,
                                fixed_go::kReloadTurn, fixed_go::kReading, fixed_go::kCellText};
  for (std::string_view file : kTail) {
    common_file += file;
    common_file += '\n';
  }
  // The reader of the tables written in the compact form, only where a table
  // of the run is.
  if (compact_rows) {
    common_file += fixed_go::kCompactRows;
    common_file += '\n';
  }
  return common_file;
}

}  // namespace defgen::common
