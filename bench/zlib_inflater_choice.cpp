// For the benchmark's side-by-side run: defgen with deflated entries
// inflated by libzip through zlib, as before ISA-L. Linked in place of
// xlsx/inflater_choice.cpp.
#include "xlsx/deflate_stream.h"

namespace defgen::xlsx {

bool inflatesWithIsal() { return false; }

}  // namespace defgen::xlsx
