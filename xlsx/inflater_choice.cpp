// The programs inflate deflated entries with ISA-L. Kept alone in this file
// so that a benchmark build can put the zlib path in its place.
#include "xlsx/deflate_stream.h"

namespace defgen::xlsx {

bool inflatesWithIsal() { return true; }

}  // namespace defgen::xlsx
