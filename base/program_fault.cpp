/*
 * Writes the message by its length, since a view needs no terminator, then aborts.
 */
#include "base/program_fault.h"

#include <cstdio>
#include <cstdlib>

namespace defgen {

void programFault(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
  std::abort();
}

}  // namespace defgen
