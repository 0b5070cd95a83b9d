// The parts of the platform layer that read the same on every system.
#include <cstring>

#include "base/platform.h"

namespace defgen::platform {

std::string reasonText(int errnum) {
  std::string text = std::strerror(errnum);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
  return text;
}

}  // namespace defgen::platform
