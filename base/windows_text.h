#pragma once
// Windows only: UTF-8, the program's text, to and from UTF-16, the text of
// the system's wide-character calls.
#ifdef _WIN32
#include <string>
#include <string_view>

namespace defgen::platform {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

}  // namespace defgen::platform
#endif
