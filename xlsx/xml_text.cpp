#include "xlsx/xml_text.h"

#include <cstdint>
#include <cstring>

namespace defgen::xlsx {
namespace {

// Writes the UTF-8 form of `cp`; returns the byte count (1 to 4).
int encodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = char(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = char(0xC0 | (cp >> 6));
    out[1] = char(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = char(0xE0 | (cp >> 12));
    out[1] = char(0x80 | ((cp >> 6) & 0x3F));
    out[2] = char(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (cp >> 18));
  out[1] = char(0x80 | ((cp >> 12) & 0x3F));
  out[2] = char(0x80 | ((cp >> 6) & 0x3F));
  out[3] = char(0x80 | (cp & 0x3F));
  return 4;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the reference that starts at `amp` (at '&'). On success writes the
// character at `out`, sets `written` and returns the position after ';'.
// Returns nullptr when it is not a reference that XML predefines.
const char* decodeReference(const char* amp, const char* end, char* out, int& written) {
  const char* p = amp + 1;
  const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(end - p) < 12 ? size_t(end - p) : 12));
  if (semi == nullptr) return nullptr;
  std::string_view name(p, size_t(semi - p));
  char simple = 0;
  if (name == "lt")
    simple = '<';
  else if (name == "gt")
    simple = '>';
  else if (name == "amp")
    simple = '&';
  else if (name == "quot")
    simple = '"';
  else if (name == "apos")
    simple = '\'';
  if (simple != 0) {
    out[0] = simple;
    written = 1;
    return semi + 1;
  }
  if (name.size() < 2 || name[0] != '#') return nullptr;
  uint32_t cp = 0;
  bool hex = name[1] == 'x';
  std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return nullptr;
  for (char c : digits) {
    int d = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return nullptr;
    cp = cp * (hex ? 16 : 10) + uint32_t(d);
    if (cp > 0x10FFFF) return nullptr;
  }
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return nullptr;
  // A reference is never shorter than the UTF-8 form of its character.
  written = encodeUtf8(cp, out);
  return semi + 1;
}

}  // namespace

char* decodeXmlText(char* begin, char* end) {
  char* in = begin;
  // Fast path: nothing to change up to the first '&' or CR.
  while (in < end && *in != '&' && *in != '\r') ++in;
  char* out = in;
  while (in < end) {
    char c = *in;
    if (c == '\r') {
      *out++ = '\n';
      ++in;
      if (in < end && *in == '\n') ++in;
    } else if (c == '&') {
      int written = 0;
      char decoded[4];
      const char* next = decodeReference(in, end, decoded, written);
      if (next == nullptr) {
        *out++ = *in++;
      } else {
        std::memcpy(out, decoded, size_t(written));
        out += written;
        in = const_cast<char*>(next);
      }
    } else {
      *out++ = *in++;
    }
  }
  return out;
}

}  // namespace defgen::xlsx
