#include "emit/go_literal.h"

#include <cstdint>

#include "base/utf8_text.h"

namespace defgen {

namespace {

// Length of the well-formed UTF-8 sequence of two to four bytes that starts
// at `i` (Go's rules); 0 when the bytes there are not one.
size_t multiByteLength(std::string_view s, size_t i) { return utf8SequenceLength(s.substr(i)); }

// Near the end of the text compare sees fewer than three bytes and yields false; `i` must not
// exceed the size.
bool isByteOrderMark(std::string_view s, size_t i) { return s.compare(i, 3, "\xEF\xBB\xBF") == 0; }

// Always two digits, as Go's \x requires: byte 0x07 becomes \x07.
void appendHexEscape(std::string& out, uint8_t b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

// Line feeds and tabs pass, so a raw literal may span several lines.
bool fitsRawLiteral(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = uint8_t(text[i]);
    if (b < 0x80) {
      if (b == '`' || b == '\r' || b == 0) return false;
      ++i;
      continue;
    }
    const size_t n = multiByteLength(text, i);
    if (n == 0 || isByteOrderMark(text, i)) return false;
    i += n;
  }
  return true;
}

}  // namespace

void appendGoEscaped(std::string& out, std::string_view text, char special, std::string_view special_escape) {
  size_t plain = 0;  // start of the run of bytes copied unchanged
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = uint8_t(text[i]);
    if (b >= 0x20 && b < 0x7F && b != uint8_t(special) && b != '\\') {
      ++i;
      continue;
    }
    size_t n = b >= 0x80 ? multiByteLength(text, i) : 0;
    if (n > 0 && !isByteOrderMark(text, i)) {
      i += n;
      continue;
    }
    out.append(text.substr(plain, i - plain));
    if (n > 0) {
      for (size_t k = 0; k < n; ++k) appendHexEscape(out, uint8_t(text[i + k]));
      i += n;
    } else {
      switch (b) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (b == uint8_t(special)) {
            out += special_escape;
          } else {
            appendHexEscape(out, b);
          }
          break;
      }
      ++i;
    }
    plain = i;
  }
  out.append(text.substr(plain));
}

void appendGoQuoted(std::string& out, std::string_view text) {
  out += '"';
  appendGoEscaped(out, text, '"', "\\\"");
  out += '"';
}

std::string goQuoted(std::string_view text) {
  std::string out;
  // Room for the two quotes; escapes may still make the string grow.
  out.reserve(text.size() + 2);
  appendGoQuoted(out, text);
  return out;
}

void appendGoRawOrQuoted(std::string& out, std::string_view text) {
  if (!fitsRawLiteral(text)) {
    appendGoQuoted(out, text);
    return;
  }
  out += '`';
  out.append(text);
  out += '`';
}

std::string goCommentText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = uint8_t(text[i]);
    // Each byte gives its own blank, so "\r\n" becomes two.
    if (b == '\r' || b == '\n') {
      out += ' ';
      ++i;
    } else if (b == 0) {
      out += "\\x00";
      ++i;
    } else if (b < 0x80) {
      out += char(b);
      // The byte order mark is itself valid UTF-8, so it must be tested before the general
      // multi-byte case, which would copy it.
      ++i;
    } else if (isByteOrderMark(text, i)) {
      out += "\\ufeff";
      i += 3;
    } else if (size_t n = multiByteLength(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      appendHexEscape(out, b);
      ++i;
    }
  }
  return out;
}

std::string goRawOrQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendGoRawOrQuoted(out, text);
  return out;
}

}  // namespace defgen
