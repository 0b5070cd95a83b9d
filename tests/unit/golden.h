#pragma once
// Golden files: generated text compared byte for byte with the checked-in
// files under tests/golden/, so that a review shows how a change moves the
// generated Go. With DEFGEN_UPDATE_GOLDEN set (scripts/update-goldens) the
// files are rewritten from the text instead.
#include <string>
#include <vector>

namespace defgen::test {

// `name` is the path under tests/golden/, such as "sections/table_list.go".
void expectGolden(const std::string& name, const std::string& actual);

// The golden text itself, for tests that compare pieces of it.
std::string goldenText(const std::string& name);

// True when the goldens are being rewritten rather than compared.
bool updatingGoldens();

// The files under tests/golden/`dir`, as paths relative to it, sorted.
std::vector<std::string> goldenFiles(const std::string& dir);

// Removes tests/golden/`dir` with everything in it (when rewriting a set).
void removeGoldenDir(const std::string& dir);

}  // namespace defgen::test
