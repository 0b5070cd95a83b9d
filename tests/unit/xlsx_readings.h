#pragma once
// What the reader made of a part or a workbook in one text form, so that
// two readings of the same bytes (whole and in pieces, inline and on
// threads, in one run and in segments) can be compared.
#include <cstddef>
#include <string>

#include "base/error.h"
#include "xlsx/byte_source.h"
#include "xlsx/read_options.h"
#include "xlsx/workbook.h"

namespace defgen::test {

// The texts of `texts` in table order, each followed by "|".
std::string tableTexts(const xlsx::TextTable& texts);

// A sheet's rows up to rowCount(), a line each, every cell followed by "|".
std::string rowTexts(const xlsx::Sheet& sheet);

// The archive read with `options`: "error: ..." or the reload problem,
// then each sheet's name and rows.
std::string workbookReading(const std::string& archive, const xlsx::ReadOptions& options);

// Hands out `bytes`, then fails with "broken".
class FailingSource final : public xlsx::ByteSource {
 public:
  explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  Error read(char* out, size_t size, size_t& got) override;

 private:
  std::string bytes_;
  size_t offset_ = 0;
};

}  // namespace defgen::test
