#pragma once
// What the Go XML decoder (encoding/xml, strict mode), which the generated
// loaders' workbook reader uses, refuses in a part that this reader reads:
//   - bytes that are not UTF-8, and characters outside XML's character range
//     (control characters other than tab, line feed and carriage return,
//     U+FFFE, U+FFFF);
//   - references other than &lt; &gt; &amp; &apos; &quot; and numeric
//     character references to allowed characters; this reader leaves any
//     other reference as written, where the Go decoder stops;
//   - "]]>" in character data, "<" in an attribute value;
//   - an XML declaration of a version other than 1.0 or an encoding other
//     than UTF-8;
//   - a root element other than the one the Go reader expects there, in
//     its namespace.
// Numeric references that this reader would leave as written (longer than
// it decodes) are refused too, so that both read the same text.
//
// The check is fed the part's bytes in pieces of any size, as they are
// inflated, and keeps what it needs across the boundaries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace defgen::xlsx {

// The root element a part must have; an empty local name accepts any.
struct XmlRoot {
  std::string_view ns;
  std::string_view local;
};

inline constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

class GoXmlCheck {
 public:
  explicit GoXmlCheck(XmlRoot root) : root_(root) {}

  // Checks the next piece; false once a problem is found (further pieces
  // are ignored).
  bool feed(std::string_view bytes);
  // Ends the part; false when a problem was found.
  bool finish();
  // What was found, without the part's name ("invalid UTF-8 at byte 12").
  const std::string& problem() const { return problem_; }

 private:
  // Up to the root element's start tag every byte goes through the states
  // (Text to EndTag); after it, markup is Normal: only references, markup
  // openers ("<!", "<?"), "]]>", control characters and non-ASCII bytes
  // need a look, and runs of other bytes are passed over eight at a time.
  enum class State : uint8_t { Text, Amp, Lt, Bang, InTag, AttrValue, EndTag, Comment, CData, Pi, Doctype, Normal };

  bool fail(std::string why);
  bool utf8(unsigned char c);
  bool step(char c);
  bool textStep(char c);
  bool referenceStep(char c);
  bool markupOpenerStep(char c);
  bool bangStep(char c);
  bool commentStep(char c);
  bool cdataStep(char c);
  bool piStep(char c);
  bool doctypeStep(char c);
  bool tagStep(char c);
  bool attributeValueStep(char c);
  bool normalStep(char c);
  void countBracket();
  void startReference(State after);
  State markup() const { return seen_root_ ? State::Normal : State::Text; }
  bool endReference();
  bool endPi();
  bool endRootTag();

  XmlRoot root_;
  State state_ = State::Text;
  State after_amp_ = State::Text;  // where a reference returns to
  char quote_ = 0;
  uint64_t offset_ = 0;  // position of the byte in hand
  char last_ = 0;        // the byte before it
  std::string problem_;

  // UTF-8 sequence in progress: bytes still expected and the bounds of the
  // next one (strict: no overlong forms, surrogates or code points past
  // U+10FFFF).
  int utf8_left_ = 0;
  unsigned char utf8_low_ = 0x80, utf8_high_ = 0xBF;
  uint32_t code_point_ = 0;

  std::string pending_;      // reference, markup opener or PI so far
  std::string root_tag_;     // the root element's start tag so far
  int bracket_depth_ = 0;    // inside a document type declaration
  int terminator_seen_ = 0;  // "]]>" / "-->" / "?>" progress
  bool in_root_tag_ = false;
  bool seen_root_ = false;
};

}  // namespace defgen::xlsx
