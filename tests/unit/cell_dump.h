#pragma once
// A workbook's cells in one text form, read by this reader or by the Go
// workbook reader through the generated cellText, so that both readings of
// one file can be compared: sheets, row counts, row sizes and every cell's
// display text.
#include <optional>
#include <string>
#include <vector>

#include "xlsx/workbook.h"

namespace defgen::test {

std::string dumpWorkbook(const xlsx::Workbook& workbook);

// The dumps of the workbook files `paths`, in order, as the generated
// loaders read them (openForReload, then cellText for every cell): "error:
// ..." or "panic: ..." when the Go reader fails. One go test run serves all;
// nullopt when no Go toolchain is installed. `output` receives what the go
// command printed when it failed.
std::optional<std::vector<std::string>> goDumps(const std::vector<std::string>& paths, std::string& output);

}  // namespace defgen::test
