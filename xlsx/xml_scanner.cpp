#include "xlsx/xml_scanner.h"

#include <cstring>

#include "xlsx/xml_text.h"

namespace defgen::xlsx {
namespace {

// Deeper nesting than any workbook part has; bounds the tag stack.
constexpr size_t kMaxLevel = 256;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool endsName(char c) { return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

std::string_view localPart(std::string_view qualified) {
  size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Scans a name from `p`; `local` starts after its last ':'.
char* scanName(char* p, char* end, char*& local) {
  local = p;
  while (p < end && !endsName(*p)) {
    if (*p == ':') local = p + 1;
    ++p;
  }
  return p;
}

// The next '<' is usually a few bytes away; a plain loop beats a library
// call there, memchr takes over for long texts.
char* findTagStart(char* p, char* end) {
  for (int i = 0; i < 32 && p < end; ++i, ++p) {
    if (*p == '<') return p;
  }
  return p < end ? static_cast<char*>(std::memchr(p, '<', size_t(end - p))) : nullptr;
}

bool startsWith(const char* p, const char* end, std::string_view prefix) {
  return size_t(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// CDATA keeps its references as written; only line ends are normalised.
char* normaliseLineEnds(char* begin, char* end) {
  char* in = static_cast<char*>(std::memchr(begin, '\r', size_t(end - begin)));
  if (in == nullptr) return end;
  char* out = in;
  while (in < end) {
    if (*in == '\r') {
      *out++ = '\n';
      ++in;
      if (in < end && *in == '\n') ++in;
    } else {
      *out++ = *in++;
    }
  }
  return out;
}

}  // namespace

XmlScanner::XmlScanner(char* begin, char* end) : pos_(begin), end_(end) {
  if (startsWith(pos_, end_, "\xEF\xBB\xBF")) pos_ += 3;
  if (startsWith(pos_, end_, "\xFE\xFF") || startsWith(pos_, end_, "\xFF\xFE")) fail("XML not in UTF-8");
}

bool XmlScanner::fail(const char* why) {
  if (failure_ == nullptr) failure_ = why;
  return false;
}

void XmlScanner::setCurrent(std::string_view qualified, size_t level) {
  local_ = localPart(qualified);
  level_ = level;
}

std::string_view XmlScanner::attribute(std::string_view local) const {
  for (const Attribute& a : attributes_) {
    if (a.local == local) return a.value;
  }
  return {};
}

bool XmlScanner::skipPast(std::string_view terminator) {
  // std::search via memchr on the first byte keeps long comments cheap.
  const char* p = pos_;
  while (true) {
    const char* hit = static_cast<const char*>(std::memchr(p, terminator[0], size_t(end_ - p)));
    if (hit == nullptr) return fail("malformed XML");
    if (startsWith(hit, end_, terminator)) {
      pos_ = const_cast<char*>(hit) + terminator.size();
      return true;
    }
    p = hit + 1;
  }
}

bool XmlScanner::skipDoctype() {
  // pos_ is after "<!DOCTYPE". The internal subset is passed over whole:
  // quoted literals, comments and the bracketed subset may hold '>'.
  bool in_subset = false;
  char* p = pos_;
  while (p < end_) {
    char c = *p;
    if (c == '"' || c == '\'') {
      char* close = static_cast<char*>(std::memchr(p + 1, c, size_t(end_ - p - 1)));
      if (close == nullptr) return fail("malformed XML");
      p = close + 1;
    } else if (in_subset && startsWith(p, end_, "<!--")) {
      pos_ = p + 4;
      if (!skipPast("-->")) return false;
      p = pos_;
    } else if (c == '[') {
      in_subset = true;
      ++p;
    } else if (c == ']') {
      in_subset = false;
      ++p;
    } else if (c == '>' && !in_subset) {
      pos_ = p + 1;
      return true;
    } else {
      ++p;
    }
  }
  return fail("malformed XML");
}

bool XmlScanner::skipMarkup() {
  // pos_ is at '!' or '?' after '<'.
  if (*pos_ == '?') {
    ++pos_;
    return skipPast("?>");
  }
  if (startsWith(pos_, end_, "!--")) {
    pos_ += 3;
    return skipPast("-->");
  }
  if (startsWith(pos_, end_, "![CDATA[")) {
    pos_ += 8;
    return skipPast("]]>");
  }
  if (startsWith(pos_, end_, "!DOCTYPE")) {
    if (!open_.empty() || seen_root_) return fail("malformed XML");
    pos_ += 8;
    return skipDoctype();
  }
  return fail("malformed XML");
}

bool XmlScanner::parseStartTag(bool& self_closing) {
  // pos_ is after '<'.
  char* name_begin = pos_;
  char* local_begin;
  char* p = scanName(name_begin, end_, local_begin);
  if (p == name_begin || p >= end_) return fail("malformed XML");
  std::string_view qualified(name_begin, size_t(p - name_begin));
  std::string_view local(local_begin, size_t(p - local_begin));
  attributes_.clear();
  for (;;) {
    while (p < end_ && isSpace(*p)) ++p;
    if (p >= end_) return fail("malformed XML");
    if (*p == '>') {
      self_closing = false;
      ++p;
      break;
    }
    if (*p == '/') {
      if (p + 1 >= end_ || p[1] != '>') return fail("malformed XML");
      self_closing = true;
      p += 2;
      break;
    }
    char* attr_begin = p;
    char* attr_local;
    p = scanName(attr_begin, end_, attr_local);
    if (p == attr_begin) return fail("malformed XML");
    std::string_view attr_name(attr_local, size_t(p - attr_local));
    while (p < end_ && isSpace(*p)) ++p;
    if (p >= end_ || *p != '=') return fail("malformed XML");
    ++p;
    while (p < end_ && isSpace(*p)) ++p;
    if (p >= end_ || (*p != '"' && *p != '\'')) return fail("malformed XML");
    char quote = *p++;
    char* close = static_cast<char*>(std::memchr(p, quote, size_t(end_ - p)));
    if (close == nullptr) return fail("malformed XML");
    char* value_end = decodeXmlText(p, close);
    attributes_.push_back({attr_name, std::string_view(p, size_t(value_end - p))});
    p = close + 1;
  }
  pos_ = p;
  local_ = local;
  if (!self_closing) {
    if (open_.size() >= kMaxLevel) return fail("XML nested too deeply");
    open_.push_back(qualified);
    level_ = open_.size();
  } else {
    level_ = open_.size() + 1;
  }
  seen_root_ = true;
  return true;
}

bool XmlScanner::parseEndTag() {
  // pos_ is after "</".
  char* p = pos_;
  char* name_begin = p;
  while (p < end_ && !endsName(*p)) ++p;
  std::string_view qualified(name_begin, size_t(p - name_begin));
  while (p < end_ && isSpace(*p)) ++p;
  if (p >= end_ || *p != '>') return fail("malformed XML");
  if (open_.empty() || open_.back() != qualified) return fail("malformed XML");
  setCurrent(qualified, open_.size());
  open_.pop_back();
  pos_ = p + 1;
  return true;
}

XmlScanner::Event XmlScanner::next() {
  if (failure_ != nullptr) return Event::Failed;
  if (pending_close_) {
    pending_close_ = false;
    return Event::Close;
  }
  for (;;) {
    char* lt = findTagStart(pos_, end_);
    if (lt == nullptr) {
      if (!open_.empty() || !seen_root_) {
        fail("malformed XML");
        return Event::Failed;
      }
      pos_ = end_;
      return Event::End;
    }
    pos_ = lt + 1;
    if (pos_ >= end_) {
      fail("malformed XML");
      return Event::Failed;
    }
    char c = *pos_;
    if (c == '/') {
      ++pos_;
      if (!parseEndTag()) return Event::Failed;
      return Event::Close;
    }
    if (c == '!' || c == '?') {
      if (!skipMarkup()) return Event::Failed;
      continue;
    }
    bool self_closing = false;
    if (!parseStartTag(self_closing)) return Event::Failed;
    pending_close_ = self_closing;
    return Event::Open;
  }
}

std::string_view XmlScanner::content() {
  if (failure_ != nullptr) return {};
  if (pending_close_) {
    pending_close_ = false;
    return {};
  }
  std::string_view first;
  int pieces = 0;
  auto add = [&](char* begin, char* end) {
    if (begin == end) return;
    std::string_view piece(begin, size_t(end - begin));
    if (pieces == 0) {
      first = piece;
    } else {
      if (pieces == 1) joined_.assign(first);
      joined_.append(piece);
    }
    ++pieces;
  };
  size_t nested = 0;
  for (;;) {
    char* lt = findTagStart(pos_, end_);
    if (lt == nullptr || lt + 1 >= end_) {
      fail("malformed XML");
      return {};
    }
    if (nested == 0 && lt > pos_) add(pos_, decodeXmlText(pos_, lt));
    pos_ = lt + 1;
    if (*pos_ == '/') {
      ++pos_;
      if (!parseEndTag()) return {};
      if (nested == 0) break;
      --nested;
    } else if (startsWith(pos_, end_, "![CDATA[")) {
      char* data = pos_ + 8;
      pos_ = data;
      if (!skipPast("]]>")) return {};
      if (nested == 0) add(data, normaliseLineEnds(data, pos_ - 3));
    } else if (*pos_ == '!' || *pos_ == '?') {
      if (!skipMarkup()) return {};
    } else {
      bool self_closing = false;
      if (!parseStartTag(self_closing)) return {};
      if (!self_closing) ++nested;
    }
  }
  return pieces <= 1 ? first : std::string_view(joined_);
}

void XmlScanner::skip() {
  if (pending_close_) {
    pending_close_ = false;
    return;
  }
  size_t level = level_;
  for (;;) {
    Event e = next();
    if (e == Event::Failed || e == Event::End) return;
    if (e == Event::Close && level_ == level) return;
  }
}

}  // namespace defgen::xlsx
