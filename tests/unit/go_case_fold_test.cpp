// The case folding of the table file name check against the installed Go:
// every rune that Go's file name check (the go command's str.ToFold) folds
// to another one must fold alike here.
#include "base/go_case_fold.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/utf8_text.h"
#include "tests/support/workbook_writer.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;

// The loop of str.ToFold (cmd/go/internal/str), which is internal to the go
// command, for every rune: prints "<rune> <folded>" where they differ.
constexpr const char* kToFold = R"(package main

import (
	"fmt"
	"unicode"
)

func main() {
	for c := rune(0); c <= unicode.MaxRune; c++ {
		if c >= 0xD800 && c <= 0xDFFF {
			continue
		}
		r := c
		for {
			r0 := r
			r = unicode.SimpleFold(r0)
			if r <= r0 {
				break
			}
		}
		if 'A' <= r && r <= 'Z' {
			r += 'a' - 'A'
		}
		if r != c {
			fmt.Printf("%x %x\n", c, r)
		}
	}
}
)";

std::string runText(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    if (pclose(pipe) != 0) out.clear();
  }
  return out;
}

std::string utf8(uint32_t r) {
  std::string out;
  appendUtf8(out, r);
  return out;
}

TEST(GoCaseFold, FoldsEveryRuneAsTheInstalledGoDoes) {
  const std::string dir = test::makeTempDir();
  test::writeText(dir + "/tofold.go", kToFold);
  const std::string listing = runText("cd '" + dir + "' && GO111MODULE=off GOFLAGS= GOCACHE=\"${GOCACHE:-" + dir +
                                      "/cache}\" go run tofold.go 2>/dev/null");
  fs::remove_all(dir);
  if (listing.empty()) GTEST_SKIP() << "no Go toolchain";
  std::map<uint32_t, uint32_t> go;
  std::istringstream lines(listing);
  for (uint32_t rune, folded; lines >> std::hex >> rune >> folded;) go[rune] = folded;
  ASSERT_GT(go.size(), 1300u);

  size_t newer = 0;
  for (uint32_t r = 0; r <= 0x10FFFF; ++r) {
    if (r >= 0xD800 && r <= 0xDFFF) continue;
    const auto it = go.find(r);
    const uint32_t expected = it == go.end() ? r : it->second;
    const std::string ours = goFoldedName(utf8(r));
    if (ours == utf8(expected)) continue;
    // A later Unicode version than the installed Go's may give a rune a
    // case that Go does not know yet: folding it is the safe side, as a
    // later Go folds it too. Runes that Go folds must fold alike.
    EXPECT_EQ(it, go.end()) << std::hex << "U+" << r;
    ++newer;
  }
  EXPECT_LT(newer, 200u);
}

TEST(GoCaseFold, Names) {
  EXPECT_EQ(goFoldedName("Item.go"), "item.go");
  EXPECT_EQ(goFoldedName("\u00c4rmel.go"), goFoldedName("\u00e4rmel.go"));
  EXPECT_EQ(goFoldedName("\u212a"), "k");
  EXPECT_EQ(goFoldedName("\u017fa"), "sa");
  EXPECT_NE(goFoldedName("\u0130"), goFoldedName("i"));
  // A byte that is no UTF-8 reads as U+FFFD, as Go reads it.
  EXPECT_EQ(goFoldedName("a\xff"), "a\uFFFD");
  EXPECT_EQ(goFoldedName("\xe4\xb8"), "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace defgen
