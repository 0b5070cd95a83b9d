#include "emit/common/common_file.h"

#include <array>
#include <string_view>

#include "base/platform.h"
#include "emit/common/head_text.h"
#include "emit/common/tail_text.h"
#include "emit/template.h"

namespace defgen::common {

void genRegexpAndLoad1(std::string& buf) {
  for (std::string_view block : {kImports, kVariables, kRecords, kGetInt, kRegistryOpen}) emit(buf, block);
}

Error genRegexpAndLoad2(std::string& buf, const std::string& df) {
  constexpr std::array kTail = {kRegistryClose, kLoadAll,   kLoadFile,       kLoadDiff, kGetCurrentPath, kPathExists,
                                kDelFile,       kLoadHttpConfig, kGetFiles, kSetMd5,   kGetMd5};
  for (std::string_view block : kTail) emit(buf, block);
  return platform::writeFile(df, buf);
}

}  // namespace defgen::common
