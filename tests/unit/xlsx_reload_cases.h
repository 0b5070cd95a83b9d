#pragma once
// Archives that the loaders' Go workbook reader reads otherwise than this
// reader, or not at all (each with the cause the reader names), and close
// variants that both read alike (cause empty). The reload check test and the
// cell differential test share them.
#include <functional>
#include <string>
#include <vector>

namespace defgen::test {

struct ReloadCase {
  std::string name;                     // also the file name of the archive, without ".xlsx"
  std::function<std::string()> archive;
  std::string problem;                  // part of the cause; empty: both read it alike
};

const std::vector<ReloadCase>& reloadCases();

}  // namespace defgen::test
