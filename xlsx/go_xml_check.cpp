#include "xlsx/go_xml_check.h"

#include <cstdio>
#include <cstring>

#include "base/ascii_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace defgen::xlsx {
namespace {

// Longest reference name this reader decodes (see xml_text.cpp).
constexpr size_t kMaxReferenceName = 11;
// An XML declaration, other markup openers and a root start tag are kept
// while they are checked; real ones are far shorter.
constexpr size_t kMaxMarkup = 4096;
constexpr size_t kMaxRootTag = 1 << 16;

#if !defined(__SSE2__)
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// The xor turns a matching byte into zero, and the subtraction then sets its high bit. A borrow
// can also mark a byte above a real match, so the result tells only whether the word holds the
// byte, not where.
uint64_t hasByte(uint64_t word, unsigned char byte) {
  uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighs;
}
#endif

// The position of the first byte from `i` on that Normal markup must look
// at: a non-ASCII byte, a control character, '&', '!', '?' or ']'.
size_t skipPlain(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i amp = _mm_set1_epi8('&'), bang = _mm_set1_epi8('!');
  const __m128i question = _mm_set1_epi8('?'), bracket = _mm_set1_epi8(']');
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Signed: non-ASCII bytes are negative, so one compare finds them and
    // the control characters.
    __m128i hit = _mm_or_si128(_mm_cmplt_epi8(v, space),
                               _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, bang)),
                                            _mm_or_si128(_mm_cmpeq_epi8(v, question), _mm_cmpeq_epi8(v, bracket))));
    if (int mask = _mm_movemask_epi8(hit)) return i + size_t(__builtin_ctz(unsigned(mask)));
  }
#else
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    uint64_t below_space = (w - kOnes * 0x20) & ~w & kHighs;
    if (((w & kHighs) | below_space | hasByte(w, '&') | hasByte(w, '!') | hasByte(w, '?') | hasByte(w, ']')) != 0)
      break;
  }
#endif
  for (; i < n; ++i) {
    unsigned char c = p[i];
    if (c >= 0x80 || c < 0x20 || c == '&' || c == '!' || c == '?' || c == ']') break;
  }
  return i;
}

// The position after the whole UTF-8 sequences of allowed characters from
// `i` on: what Normal markup passes over without a look. A sequence that
// is cut by the end, malformed or not allowed is left to utf8(), which
// reports it.
size_t skipSequences(const unsigned char* p, size_t i, size_t n) {
  while (i < n) {
    // i must stand at the start of a character. An ASCII byte ends the run as well, and feed()
    // then goes back to skipPlain().
    const unsigned c = p[i];
    if (c >= 0xC2 && c <= 0xDF) {
      // U+0080 to U+07FF: all allowed.
      if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) break;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (i + 2 >= n) break;
      const unsigned b1 = p[i + 1], b2 = p[i + 2];
      // The second byte's bounds shut out overlong forms (after 0xE0 and 0xF0), surrogates (after
      // 0xED) and code points past U+10FFFF (after 0xF4). They must match those in utf8(): a
      // sequence accepted here is never shown to it.
      const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
      if (b1 < low || b1 > high || (b2 & 0xC0) != 0x80) break;
      // U+FFFE and U+FFFF are the only ones of three bytes XML refuses.
      if (c == 0xEF && b1 == 0xBF && b2 >= 0xBE) break;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (i + 3 >= n) break;
      const unsigned b1 = p[i + 1];
      const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
      if (b1 < low || b1 > high || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80) break;
      i += 4;
    } else {
      break;
    }
  }
  return i;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Serves raw characters and numeric references alike, so a character refused as bytes is refused
// as &#...; too.
bool allowedCharacter(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string codePointText(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
  return buf;
}

// The value of Go's procInst(param, content): the quoted text after the
// first "param=".
std::string_view declarationValue(std::string_view content, std::string_view param) {
  // From version="1.0" the result for "version" is 1.0. A parameter that is absent, has a blank
  // before or after "=", or lacks a closing quote gives an empty view, which endPi() accepts as
  // not declared.
  std::string key = std::string(param) + "=";
  size_t at = content.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view rest = content.substr(at + key.size());
  if (rest.empty() || (rest[0] != '"' && rest[0] != '\'')) return {};
  size_t close = rest.find(rest[0], 1);
  if (close == std::string_view::npos) return {};
  return rest.substr(1, close - 1);
}

}  // namespace

bool GoXmlCheck::fail(std::string why) {
  // Only the first problem is kept, with the position of the byte in hand, counted from 0 over all
  // pieces. Returning false lets callers report and stop in one statement.
  if (problem_.empty()) problem_ = std::move(why) + " at byte " + std::to_string(offset_);
  return false;
}

// One byte of the UTF-8 stream; false on a malformed sequence or a
// character outside XML's range.
bool GoXmlCheck::utf8(unsigned char c) {
  if (utf8_left_ > 0) {
    if (c < utf8_low_ || c > utf8_high_) return fail("invalid UTF-8");
    // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 << 6 | 0x29 is
    // U+00E9.
    code_point_ = (code_point_ << 6) | (c & 0x3F);
    // The narrowed bounds hold for the second byte only. Resetting them here also leaves the
    // defaults in place for the next lead byte, which sets only the bound it changes.
    utf8_low_ = 0x80;
    utf8_high_ = 0xBF;
    if (--utf8_left_ == 0 && !allowedCharacter(code_point_)) return fail("character " + codePointText(code_point_));
    return true;
  }
  if (c < 0x80) {
    if (!allowedCharacter(c)) return fail("control character " + codePointText(c));
    return true;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    // A lead byte only records how many bytes follow and its own bits. The sequence may go on in
    // the next piece, as all of this is kept in members.
    utf8_left_ = 1, code_point_ = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    utf8_left_ = 2, code_point_ = c & 0x0F;
    if (c == 0xE0) utf8_low_ = 0xA0;
    if (c == 0xED) utf8_high_ = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    utf8_left_ = 3, code_point_ = c & 0x07;
    if (c == 0xF0) utf8_low_ = 0x90;
    if (c == 0xF4) utf8_high_ = 0x8F;  // nothing past U+10FFFF
  } else {
    return fail("invalid UTF-8");
  }
  return true;
}

bool GoXmlCheck::endReference() {
  std::string_view name = pending_;
  for (std::string_view known : {"lt", "gt", "amp", "apos", "quot"}) {
    if (name == known) return true;
  }
  if (name.size() >= 2 && name[0] == '#') {
    bool hex = name[1] == 'x';
    std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t cp = 0;
    bool ok = !digits.empty();
    for (char c : digits) {
      int d = c >= '0' && c <= '9'          ? c - '0'
              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : -1;
      if (d < 0) ok = false;
      if (!ok) break;
      cp = cp * (hex ? 16 : 10) + uint32_t(d);
      if (cp > 0x10FFFF) ok = false;
    }
    if (ok && allowedCharacter(cp)) return true;
    return fail("character reference &" + pending_ + "; to a character XML does not allow");
  }
  return fail("entity reference &" + pending_ +
              "; (only &lt; &gt; &amp; &apos; &quot; and character references are read)");
}

bool GoXmlCheck::endPi() {
  // pending_ holds the target and content, without "?>".
  std::string_view pi = pending_;
  size_t end = 0;
  while (end < pi.size() && !isBlank(pi[end])) ++end;
  // The target runs to the first blank, so "xml-stylesheet" is a different target and passes
  // unchecked.
  if (pi.substr(0, end) != "xml") return true;
  std::string_view content = pi.substr(end);
  std::string_view version = declarationValue(content, "version");
  if (!version.empty() && version != "1.0") return fail("XML version \"" + std::string(version) + "\"");
  std::string_view encoding = declarationValue(content, "encoding");
  if (!encoding.empty() && !equalsIgnoringAsciiCase(encoding, "utf-8")) {
    return fail("XML declared in encoding \"" + std::string(encoding) + "\"");
  }
  return true;
}

bool GoXmlCheck::endRootTag() {
  in_root_tag_ = false;
  seen_root_ = true;
  // Without an expected root only the switch to seen_root_ matters, and the tag's text is not
  // examined.
  if (root_.local.empty()) return true;
  std::string_view tag = root_tag_;
  size_t i = 0;
  while (i < tag.size() && !isBlank(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;
  // root_tag_ begins after "<", so for <x:workbook xmlns:x="..."> this is "x:workbook", with
  // prefix "x", local name "workbook" and the declaration to look for "xmlns:x".
  std::string_view qualified = tag.substr(0, i);
  size_t colon = qualified.find(':');
  std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
  std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
  std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  // The namespace the root's own declarations give its prefix; the last
  // declaration counts, as in the Go decoder.
  std::string_view ns = prefix;
  bool declared = false;
  while (i < tag.size()) {
    while (i < tag.size() && (isBlank(tag[i]) || tag[i] == '/' || tag[i] == '>')) ++i;
    size_t name_begin = i;
    while (i < tag.size() && tag[i] != '=' && !isBlank(tag[i])) ++i;
    std::string_view name = tag.substr(name_begin, i - name_begin);
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
    // No further quote means no further attribute.
    if (i >= tag.size()) break;
    size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) break;
    if (name == declaration) {
      // The value is taken between the quotes as written. The loop goes on after a match so that a
      // later declaration of the same name replaces it.
      ns = tag.substr(i + 1, close - i - 1);
      declared = true;
    }
    i = close + 1;
  }
  if (!declared && prefix.empty()) ns = {};
  // The prefix itself does not matter: any prefix, or none, passes if it leads to the expected
  // namespace.
  if (local == root_.local && ns == root_.ns) return true;
  return fail("root element <" + std::string(qualified) + "> in namespace \"" + std::string(ns) + "\", not <" +
              std::string(root_.local) + "> in namespace \"" + std::string(root_.ns) + "\"");
}

// One byte in the state in hand: each state's step below.
bool GoXmlCheck::step(char c) {
  switch (state_) {
    case State::Text: return textStep(c);
    case State::Amp: return referenceStep(c);
    case State::Lt: return markupOpenerStep(c);
    case State::Bang: return bangStep(c);
    case State::Comment: return commentStep(c);
    case State::CData: return cdataStep(c);
    case State::Pi: return piStep(c);
    case State::Doctype: return doctypeStep(c);
    case State::InTag: return tagStep(c);
    case State::AttrValue: return attributeValueStep(c);
    case State::EndTag:
      if (c == '>') state_ = State::Text, terminator_seen_ = 0;
      return true;
    case State::Normal: return normalStep(c);
  }
  return true;
}

// Counts the "]" of a possible "]]>" (at most two are needed).
void GoXmlCheck::countBracket() { terminator_seen_ = terminator_seen_ < 2 ? terminator_seen_ + 1 : 2; }

void GoXmlCheck::startReference(State after) { state_ = State::Amp, after_amp_ = after, pending_.clear(); }

// Character data before the root element.
bool GoXmlCheck::textStep(char c) {
  if (c == '<') {
    state_ = State::Lt;
  } else if (c == '&') {
    startReference(State::Text);
  } else if (c == ']') {
    countBracket();
    return true;
  } else if (c == '>' && terminator_seen_ == 2) {
    return fail("\"]]>\" outside a CDATA section");
  }
  terminator_seen_ = 0;
  return true;
}

// The name of a reference after "&", up to ";".
bool GoXmlCheck::referenceStep(char c) {
  if (c == ';') {
    state_ = after_amp_;
    return endReference();
  }
  if (pending_.size() >= kMaxReferenceName) {
    return fail("\"&\" that starts no reference (\"&" + pending_ + "\")");
  }
  pending_.push_back(c);
  return true;
}

// The byte after "<": which markup it opens.
bool GoXmlCheck::markupOpenerStep(char c) {
  pending_.clear();
  if (c == '/') {
    state_ = State::EndTag;
  } else if (c == '!') {
    state_ = State::Bang;
  } else if (c == '?') {
    state_ = State::Pi, terminator_seen_ = 0;
  } else {
    state_ = State::InTag;
    if (!seen_root_) {
      in_root_tag_ = true;
      root_tag_.assign(1, c);
    }
  }
  return true;
}

// After "<!": a comment, a CDATA section or a document type declaration.
bool GoXmlCheck::bangStep(char c) {
  pending_.push_back(c);
  if (pending_ == "--") {
    state_ = State::Comment, terminator_seen_ = 0;
  } else if (pending_ == "[CDATA[") {
    state_ = State::CData, terminator_seen_ = 0;
  } else if (pending_ == "DOCTYPE") {
    state_ = State::Doctype, quote_ = 0, bracket_depth_ = 0;
  } else if (!std::string_view("--").starts_with(pending_) && !std::string_view("[CDATA[").starts_with(pending_) &&
             !std::string_view("DOCTYPE").starts_with(pending_)) {
    return fail("malformed markup \"<!" + pending_ + "\"");
  }
  return true;
}

bool GoXmlCheck::commentStep(char c) {
  // The Go decoder allows no "--" inside a comment.
  if (terminator_seen_ == 2) {
    if (c != '>') return fail("\"--\" inside a comment");
    state_ = markup(), terminator_seen_ = 0;
    return true;
  }
  terminator_seen_ = c == '-' ? terminator_seen_ + 1 : 0;
  return true;
}

bool GoXmlCheck::cdataStep(char c) {
  if (c == '>' && terminator_seen_ == 2) {
    state_ = markup(), terminator_seen_ = 0;
  } else if (c == ']') {
    countBracket();
  } else {
    terminator_seen_ = 0;
  }
  return true;
}

// A processing instruction, up to "?>".
bool GoXmlCheck::piStep(char c) {
  if (c == '>' && !pending_.empty() && pending_.back() == '?') {
    pending_.pop_back();
    state_ = markup();
    return endPi();
  }
  if (pending_.size() < kMaxMarkup) pending_.push_back(c);
  return true;
}

// A document type declaration, up to the ">" outside quotes and brackets.
bool GoXmlCheck::doctypeStep(char c) {
  if (quote_ != 0) {
    if (c == quote_) quote_ = 0;
  } else if (c == '"' || c == '\'') {
    quote_ = c;
  } else if (c == '[') {
    ++bracket_depth_;
  } else if (c == ']') {
    if (bracket_depth_ > 0) --bracket_depth_;
  } else if (c == '>' && bracket_depth_ == 0) {
    state_ = markup();
  }
  return true;
}

// A start tag; the root element's is kept for its name and namespace.
bool GoXmlCheck::tagStep(char c) {
  if (in_root_tag_ && root_tag_.size() < kMaxRootTag) root_tag_.push_back(c);
  if (c == '"' || c == '\'') {
    state_ = State::AttrValue, quote_ = c;
  } else if (c == '>') {
    state_ = State::Text, terminator_seen_ = 0;
    if (in_root_tag_) {
      state_ = State::Normal;
      return endRootTag();
    }
  }
  return true;
}

bool GoXmlCheck::attributeValueStep(char c) {
  if (in_root_tag_ && root_tag_.size() < kMaxRootTag) root_tag_.push_back(c);
  if (c == quote_) {
    state_ = State::InTag;
  } else if (c == '<') {
    return fail("\"<\" in an attribute value");
  } else if (c == '&') {
    startReference(State::AttrValue);
  }
  return true;
}

// Markup after the root element's start tag (see State).
bool GoXmlCheck::normalStep(char c) {
  if (c == ']') {
    countBracket();
    return true;
  }
  if (c == '>' && terminator_seen_ == 2) return fail("\"]]>\" outside a CDATA section");
  terminator_seen_ = 0;
  if (c == '&') {
    startReference(State::Normal);
  } else if ((c == '!' || c == '?') && last_ == '<') {
    state_ = c == '!' ? State::Bang : State::Pi;
    pending_.clear();
  }
  return true;
}

bool GoXmlCheck::feed(std::string_view bytes) {
  if (!problem_.empty()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  // offset_ moves with every byte examined, so the start of this piece is held apart to count
  // from.
  const uint64_t base = offset_;
  for (size_t i = 0; i < n; ++i) {
    // Skipping is allowed only between characters and with no "]" just seen: skipPlain() does not
    // stop at ">", so a "]]>" in progress would be missed.
    if (state_ == State::Normal && utf8_left_ == 0 && terminator_seen_ == 0) {
      size_t next = i;
      // Runs of ASCII and of longer sequences alternate in ordinary text; the loop goes on until
      // neither moves forward.
      for (size_t passed; (passed = skipSequences(p, skipPlain(p, next, n), n)) > next;) next = passed;
      // The skipped run may end in "<", and the "!" or "?" that stopped it is an opener only if
      // last_ says so. Being a member, last_ also joins "<" at the end of one piece to "!" at the
      // start of the next.
      if (next > i) last_ = char(p[next - 1]);
      i = next;
      if (i == n) break;
    }
    // Set before the checks, since fail() reports this position.
    offset_ = base + i;
    unsigned char c = p[i];
    if (!utf8(c)) return false;
    // A non-ASCII byte means nothing to Normal markup but its encoding.
    if ((c < 0x80 || state_ != State::Normal || terminator_seen_ != 0) && !step(char(c))) return false;
    last_ = char(c);
  }
  // Stands one past the last byte, where the next piece begins and where finish() reports a cut
  // sequence.
  offset_ = base + n;
  return true;
}

bool GoXmlCheck::finish() {
  if (!problem_.empty()) return false;
  // A sequence cut off by the end of the part shows only here, as utf8() was still waiting for its
  // next byte.
  if (utf8_left_ > 0) return fail("invalid UTF-8");
  return true;
}

}  // namespace defgen::xlsx
