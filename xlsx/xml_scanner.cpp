#include "xlsx/xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "xlsx/xml_text.h"

namespace defgen::xlsx {
namespace {

// Deeper nesting than any workbook part has; bounds the tag stack.
constexpr size_t kMaxLevel = 256;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes that end a name: blanks and the markup characters after names.
constexpr auto kEndsName = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : std::string_view(" \t\r\n/>=<")) table[c] = true;
  return table;
}();

bool endsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }

// The closing quote of an attribute value, which is usually near.
char* findQuote(char* p, char* end, char quote) {
  for (int i = 0; i < 16 && p < end; ++i, ++p) {
    if (*p == quote) return p;
  }
  return p < end ? static_cast<char*>(std::memchr(p, quote, size_t(end - p))) : nullptr;
}

bool sameText(std::string_view a, const char* b, size_t size) {
  return a.size() == size && std::memcmp(a.data(), b, size) == 0;
}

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

namespace {

// The first window: as asked, but no larger than the part says it is (plus
// the byte that shows its end); a part that lied grows the window.
size_t firstWindow(size_t window, uint64_t hint) {
  if (hint > 0 && hint < window) window = size_t(hint) + 1;
  return std::max<size_t>(window, 16);
}

}  // namespace

XmlScanner::XmlScanner(ByteSource& source, size_t window, ScanWindow* reuse)
    : source_(source), reuse_(reuse), capacity_(firstWindow(window, source.sizeHint())) {
  if (reuse != nullptr && reuse->bytes && reuse->size >= capacity_) {
    window_ = std::move(reuse->bytes);
    capacity_ = reuse->size;
  } else {
    window_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
  mark_ = pos_ = end_ = window_.get();
}

XmlScanner::~XmlScanner() {
  if (reuse_ != nullptr && capacity_ >= reuse_->size) {
    reuse_->bytes = std::move(window_);
    reuse_->size = capacity_;
  }
}

bool XmlScanner::fail(const char* why) {
  if (!failed_) {
    failed_ = true;
    failure_ = why;
  }
  return false;
}

bool XmlScanner::truncated() {
  if (!eof_) {
    more_ = true;
    return false;
  }
  if (segment_) {
    // The rest of the step lies in the next segment: scanning stops, and
    // cut() tells its reader that this is no fault of the part.
    cut_ = true;
    return fail("malformed XML");
  }
  // A part cut short by its source's error fails with that error.
  if (source_error_) return fail(source_error_->c_str());
  return fail("malformed XML");
}

bool XmlScanner::refill() {
  // Keep the step being scanned; grow when it fills more than half the
  // window, so that each retry of a long step has at least twice the bytes.
  size_t keep = size_t(end_ - mark_);
  if (keep > capacity_ / 2) {
    size_t grown = capacity_ * 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    std::memcpy(bigger.get(), mark_, keep);
    window_ = std::move(bigger);
    capacity_ = grown;
  } else if (mark_ != window_.get()) {
    std::memmove(window_.get(), mark_, keep);
  }
  mark_ = pos_ = window_.get();
  end_ = mark_ + keep;
  char* limit = window_.get() + capacity_;
  while (end_ < limit) {
    size_t got = 0;
    if (Error e = source_.read(end_, size_t(limit - end_), got)) {
      // The bytes before the error are scanned first: a fault in them is
      // reported as it would be had the source been read in other pieces.
      source_error_ = std::move(e);
      eof_ = true;
      break;
    }
    if (got == 0) {
      eof_ = true;
      break;
    }
    end_ += got;
  }
  if (!started_) {
    started_ = true;
    if (startsAt(pos_, "\xEF\xBB\xBF") == Prefix::Yes) mark_ = pos_ += 3;
    if (startsAt(pos_, "\xFE\xFF") == Prefix::Yes || startsAt(pos_, "\xFF\xFE") == Prefix::Yes) {
      return fail("XML not in UTF-8");
    }
  }
  return true;
}

XmlScanner::Prefix XmlScanner::startsAt(const char* p, std::string_view prefix) const {
  size_t available = size_t(end_ - p);
  if (available >= prefix.size()) return std::memcmp(p, prefix.data(), prefix.size()) == 0 ? Prefix::Yes : Prefix::No;
  if (std::memcmp(p, prefix.data(), available) != 0 || (eof_ && !segment_)) return Prefix::No;
  return Prefix::Short;
}

void XmlScanner::pushOpen(std::string_view qualified) {
  if (open_names_size_ + qualified.size() > open_names_capacity_) {
    size_t grown = std::max(open_names_capacity_ * 2, open_names_size_ + qualified.size());
    auto bigger = std::make_unique<char[]>(grown);
    std::memcpy(bigger.get(), open_names_.get(), open_names_size_);
    open_names_ = std::move(bigger);
    open_names_capacity_ = grown;
  }
  open_starts_.push_back(open_names_size_);
  std::memcpy(open_names_.get() + open_names_size_, qualified.data(), qualified.size());
  open_names_size_ += qualified.size();
}

void XmlScanner::resumeInside(const std::vector<std::string>& open) {
  for (const std::string& name : open) pushOpen(name);
  started_ = seen_root_ = true;
}

std::vector<std::string> XmlScanner::openElements() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < open_starts_.size(); ++i) {
    size_t end = i + 1 < open_starts_.size() ? open_starts_[i + 1] : open_names_size_;
    names.emplace_back(open_names_.get() + open_starts_[i], end - open_starts_[i]);
  }
  return names;
}

std::string_view XmlScanner::topOpen() const {
  size_t start = open_starts_.back();
  return {open_names_.get() + start, open_names_size_ - start};
}

void XmlScanner::popOpen() {
  open_names_size_ = open_starts_.back();
  open_starts_.pop_back();
}

std::string_view XmlScanner::attribute(std::string_view local) const {
  for (const Attribute& a : attributes_) {
    if (a.local == local) return a.text();
  }
  return {};
}

bool XmlScanner::skipPast(std::string_view terminator) {
  const char* p = pos_;
  for (;;) {
    const char* hit = static_cast<const char*>(std::memchr(p, terminator[0], size_t(end_ - p)));
    if (hit == nullptr) return truncated();
    Prefix match = startsAt(hit, terminator);
    if (match == Prefix::Yes) {
      pos_ = const_cast<char*>(hit) + terminator.size();
      return true;
    }
    if (match == Prefix::Short) return truncated();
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
      if (close == nullptr) return truncated();
      p = close + 1;
    } else if (in_subset && c == '<') {
      Prefix comment = startsAt(p, "<!--");
      if (comment == Prefix::Short) return truncated();
      if (comment == Prefix::Yes) {
        pos_ = p + 4;
        if (!skipPast("-->")) return false;
        p = pos_;
      } else {
        ++p;
      }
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
  return truncated();
}

bool XmlScanner::skipMarkup() {
  // pos_ is at '!' or '?' after '<'.
  if (*pos_ == '?') {
    ++pos_;
    return skipPast("?>");
  }
  Prefix comment = startsAt(pos_, "!--");
  if (comment == Prefix::Yes) {
    pos_ += 3;
    return skipPast("-->");
  }
  Prefix cdata = startsAt(pos_, "![CDATA[");
  if (cdata == Prefix::Yes) {
    pos_ += 8;
    return skipPast("]]>");
  }
  Prefix doctype = startsAt(pos_, "!DOCTYPE");
  if (doctype == Prefix::Yes) {
    if (depth() != 0 || seen_root_) return fail("malformed XML");
    pos_ += 8;
    return skipDoctype();
  }
  if (comment == Prefix::Short || cdata == Prefix::Short || doctype == Prefix::Short) return truncated();
  return fail("malformed XML");
}

bool XmlScanner::parseStartTag(bool& self_closing, bool decode) {
  // pos_ is after '<'.
  char* name_begin = pos_;
  char* local_begin;
  char* p = scanName(name_begin, end_, local_begin);
  if (p >= end_) return truncated();
  if (p == name_begin) return fail("malformed XML");
  std::string_view qualified(name_begin, size_t(p - name_begin));
  std::string_view local(local_begin, size_t(p - local_begin));
  attributes_.clear();
  for (;;) {
    while (p < end_ && isSpace(*p)) ++p;
    if (p >= end_) return truncated();
    if (*p == '>') {
      self_closing = false;
      ++p;
      break;
    }
    if (*p == '/') {
      if (p + 1 >= end_) return truncated();
      if (p[1] != '>') return fail("malformed XML");
      self_closing = true;
      p += 2;
      break;
    }
    char* attr_begin = p;
    char* attr_local;
    p = scanName(attr_begin, end_, attr_local);
    if (p >= end_) return truncated();
    if (p == attr_begin) return fail("malformed XML");
    std::string_view attr_name(attr_local, size_t(p - attr_local));
    while (p < end_ && isSpace(*p)) ++p;
    if (p >= end_) return truncated();
    if (*p != '=') return fail("malformed XML");
    ++p;
    while (p < end_ && isSpace(*p)) ++p;
    if (p >= end_) return truncated();
    if (*p != '"' && *p != '\'') return fail("malformed XML");
    char quote = *p++;
    char* close = findQuote(p, end_, quote);
    if (close == nullptr) return truncated();
    attributes_.push_back({attr_name, p, close});
    p = close + 1;
  }
  // The tag is complete: from here on nothing needs more bytes.
  if (!self_closing && depth() >= kMaxLevel) return fail("XML nested too deeply");
  if (decode) {
    for (Attribute& a : attributes_) a.value_end = decodeXmlText(a.value, a.value_end);
  }
  pos_ = p;
  local_ = local;
  if (!self_closing) {
    pushOpen(qualified);
    level_ = depth();
  } else {
    level_ = depth() + 1;
  }
  seen_root_ = true;
  return true;
}

bool XmlScanner::parseEndTag() {
  // pos_ is after "</".
  char* p = pos_;
  char* name_begin = p;
  while (p < end_ && !endsName(*p)) ++p;
  if (p >= end_) return truncated();
  std::string_view qualified(name_begin, size_t(p - name_begin));
  while (p < end_ && isSpace(*p)) ++p;
  if (p >= end_) return truncated();
  if (*p != '>') return fail("malformed XML");
  if (depth() == 0) return fail("malformed XML");
  std::string_view open = topOpen();
  if (!sameText(qualified, open.data(), open.size())) return fail("malformed XML");
  local_ = localPart(qualified);
  level_ = depth();
  popOpen();
  pos_ = p + 1;
  return true;
}

XmlScanner::Event XmlScanner::scanNext() {
  for (;;) {
    mark_ = pos_;
    char* lt = findTagStart(pos_, end_);
    if (lt == nullptr) {
      if (!eof_) {
        // Texts between tags are passed over: nothing of them is kept.
        mark_ = pos_ = end_;
        truncated();
        return Event::Failed;
      }
      if (source_error_) {
        fail(source_error_->c_str());
        return Event::Failed;
      }
      if (segment_) {
        pos_ = end_;
        return Event::End;
      }
      if (depth() != 0 || !seen_root_) {
        fail("malformed XML");
        return Event::Failed;
      }
      pos_ = end_;
      return Event::End;
    }
    mark_ = lt;
    pos_ = lt + 1;
    if (pos_ >= end_) {
      truncated();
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
    if (!parseStartTag(self_closing, true)) return Event::Failed;
    pending_close_ = self_closing;
    return Event::Open;
  }
}

XmlScanner::Event XmlScanner::next() {
  if (failed_) return Event::Failed;
  if (pending_close_) {
    pending_close_ = false;
    return Event::Close;
  }
  for (;;) {
    more_ = false;
    Event event = scanNext();
    if (!more_) return event;
    if (!refill()) return Event::Failed;
  }
}

// The usual element: text without markup, then its own end tag.
bool XmlScanner::scanSimpleContent(std::string_view& out) {
  if (depth() == 0) return false;
  char* lt = findTagStart(pos_, end_);
  if (lt == nullptr || end_ - lt < 2 || lt[1] != '/') return false;
  std::string_view open = topOpen();
  char* name = lt + 2;
  if (size_t(end_ - name) <= open.size() || name[open.size()] != '>' ||
      std::memcmp(name, open.data(), open.size()) != 0) {
    return false;
  }
  out = std::string_view(pos_, size_t(decodeXmlText(pos_, lt) - pos_));
  local_ = localPart(std::string_view(name, open.size()));
  level_ = depth();
  pos_ = name + open.size() + 1;
  popOpen();
  return true;
}

bool XmlScanner::scanContent(std::string_view& out) {
  if (scanSimpleContent(out)) return true;
  pieces_.clear();
  size_t nested = 0;
  for (;;) {
    char* lt = findTagStart(pos_, end_);
    if (lt == nullptr || lt + 1 >= end_) return truncated();
    if (nested == 0 && lt > pos_) pieces_.push_back({pos_, lt, false});
    pos_ = lt + 1;
    if (*pos_ == '/') {
      ++pos_;
      if (!parseEndTag()) return false;
      if (nested == 0) break;
      --nested;
      continue;
    }
    Prefix cdata = startsAt(pos_, "![CDATA[");
    if (cdata == Prefix::Short) return truncated();
    if (cdata == Prefix::Yes) {
      char* data = pos_ + 8;
      pos_ = data;
      if (!skipPast("]]>")) return false;
      if (nested == 0) pieces_.push_back({data, pos_ - 3, true});
      continue;
    }
    if (*pos_ == '!' || *pos_ == '?') {
      if (!skipMarkup()) return false;
      continue;
    }
    // Nested elements are passed over; their attributes are never decoded.
    bool self_closing = false;
    if (!parseStartTag(self_closing, false)) return false;
    if (!self_closing) ++nested;
  }
  // The element is complete: decode its pieces where they lie and join them.
  std::string_view first;
  int count = 0;
  for (Piece& piece : pieces_) {
    char* end = piece.cdata ? normaliseLineEnds(piece.begin, piece.end) : decodeXmlText(piece.begin, piece.end);
    if (end == piece.begin) continue;
    std::string_view text(piece.begin, size_t(end - piece.begin));
    if (count == 0) {
      first = text;
    } else {
      if (count == 1) joined_.assign(first);
      joined_.append(text);
    }
    ++count;
  }
  out = count <= 1 ? first : std::string_view(joined_);
  return true;
}

std::string_view XmlScanner::content() {
  if (failed_) return {};
  if (pending_close_) {
    pending_close_ = false;
    return {};
  }
  const size_t open_depth = depth();
  for (;;) {
    more_ = false;
    mark_ = pos_;
    std::string_view text;
    if (scanContent(text)) return text;
    if (!more_) return {};
    while (depth() > open_depth) popOpen();
    if (!refill()) return {};
  }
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
