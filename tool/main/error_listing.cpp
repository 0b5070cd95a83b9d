/*
 * Passes each error to the writer as it arrives and keeps counting past the limit, so finish has
 * the full totals once the last add is done.
 */
#include "tool/main/error_listing.h"

#include "tool/main/driver.h"

namespace defgen {

void ErrorListing::add(const std::string& workbook_path, const std::string& text) {
  // The count rises even when nothing is written: error 1000 finds 999 and is printed, error 1001
  // finds 1000 and is not.
  if (errors_++ < kListedErrors) write_(finalLine(text));
  if (!workbook_path.empty()) workbooks_.insert(workbook_path);
}

bool ErrorListing::finish() {
  if (errors_ > kListedErrors) {
    write_(finalLine("错误过多，只列出了前" + std::to_string(kListedErrors) + "个错误，其余" +
                     std::to_string(errors_ - kListedErrors) + "个错误未列出"));
  }
  if (errors_ == 0) {
    write_(finalLine(std::nullopt));
    return true;
  }
  write_(finalLine("检查未通过，共" + std::to_string(errors_) + "个错误，涉及" + std::to_string(workbooks_.size()) +
                   "个配置文件"));
  return false;
}

}  // namespace defgen
