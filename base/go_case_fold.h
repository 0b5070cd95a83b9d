#pragma once
// Go's case-insensitive comparison of file names: the go command refuses a
// package with two files whose names are equal under it ("case-insensitive
// file name collision").
#include <string>
#include <string_view>

namespace defgen {

// `name` as the go command folds it to compare names (its str.ToFold):
// every rune replaced by the smallest rune of its simple case folding orbit
// (Ä and ä give Ä, K and the Kelvin sign K give k, ſ gives s), A-Z by a-z,
// each byte that is no UTF-8 by U+FFFD, as Go reads the name. Two names
// collide when their folded forms are equal.
std::string goFoldedName(std::string_view name);

}  // namespace defgen
