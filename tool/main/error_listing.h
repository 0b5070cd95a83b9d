#pragma once
// The lines of a check: every error as a red line, as soon as it is known,
// then one final line, green or counting the errors.
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace defgen {

// At most this many errors are listed; the rest are counted.
inline constexpr size_t kListedErrors = 1000;

class ErrorListing {
 public:
  // `write` takes each line, its colour sequences and line feed included.
  explicit ErrorListing(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

  // An error counted for the workbook `workbook_path` (empty: for none).
  void add(const std::string& workbook_path, const std::string& text);

  // The last lines: a note when the listing was cut, then the success line
  // when there was no error, else the count of errors and of workbooks with
  // errors. True when there was no error.
  bool finish();

 private:
  std::function<void(std::string_view)> write_;
  size_t errors_ = 0;
  std::set<std::string> workbooks_;
};

}  // namespace defgen
