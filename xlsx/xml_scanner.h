#pragma once
// A pull scanner for the large parts of a workbook (worksheets, shared
// strings, styles). It reads its part from a byte source through a window
// that holds only what the current step needs, so a part is never held
// whole: the window grows only for a single tag or text larger than it.
// Names, attribute values and texts are views into the window, decoded
// where they lie, so scanning a sheet allocates nothing per cell. It checks
// what a reader relies on (tags nest and match, quotes and markup are
// closed) and skips comments, processing instructions and a document type
// declaration without expanding any entity it declares.
//
// A step that runs into the end of the window keeps the window from the
// step's start, pulls more bytes and starts the step again; nothing is
// decoded or recorded before a step is complete, so a step gives the same
// result wherever the source cuts the part.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/byte_source.h"

namespace defgen::xlsx {

// A window's memory, kept by its user between scanners: fresh memory costs
// more than scanning it.
struct ScanWindow {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

class XmlScanner {
 public:
  enum class Event { Open, Close, End, Failed };

  static constexpr size_t kDefaultWindow = size_t(1) << 20;

  // Scans the part that `source` delivers; `window` is the window's first
  // size (at least 16 bytes). With `reuse`, the window lies in its memory
  // when that is large enough, and goes back there when the scanner does.
  explicit XmlScanner(ByteSource& source, size_t window = kDefaultWindow, ScanWindow* reuse = nullptr);
  ~XmlScanner();
  XmlScanner(const XmlScanner&) = delete;
  XmlScanner& operator=(const XmlScanner&) = delete;

  // The next start or end tag; texts between tags are passed over. A
  // self-closing tag gives Open and then Close.
  Event next();

  // Local name (namespace prefix dropped) of the current tag.
  std::string_view name() const { return local_; }
  // Nesting level of the current tag; the root element is level 1.
  size_t level() const { return level_; }
  // Decoded value of the current start tag's attribute with that local
  // name; empty when it is absent.
  std::string_view attribute(std::string_view local) const;
  template <size_t N>
  std::string_view attribute(const char (&local)[N]) const {
    // A literal's length is known here, so the comparison stays inline.
    for (const Attribute& a : attributes_) {
      if (a.local.size() == N - 1 && std::memcmp(a.local.data(), local, N - 1) == 0) return a.text();
    }
    return {};
  }

  // Right after Open: the element's character data up to its end tag, the
  // pieces around comments and CDATA sections joined and nested elements
  // passed over. Consumes the end tag (no Close follows).
  std::string_view content();
  // Right after Open: passes over the element up to and including its end
  // tag.
  void skip();

  // Every view handed out (name, attribute, content) stays valid until the
  // next call of next(), content() or skip().

  // For a part read in segments cut between elements. Before the first
  // next(): the segment starts inside the elements `open` (qualified names,
  // the root first), as if their start tags had been read.
  void resumeInside(const std::vector<std::string>& open);
  // Before the first next(): the source ends where the segment does, not
  // where the part does. End then comes there whatever elements are open,
  // and a step that the end cuts stops scanning with cut() true instead of
  // a syntax fault.
  void endAtSegmentEnd() { segment_ = true; }
  bool cut() const { return cut_; }
  // The qualified names of the open elements, the root first.
  std::vector<std::string> openElements() const;

  // Why scanning stopped when next() gave Failed: a syntax fault or the
  // source's error text.
  const std::string& failure() const { return failure_; }

 private:
  struct Attribute {
    std::string_view local;
    char* value;  // raw until the tag is complete, then decoded
    char* value_end;
    std::string_view text() const { return {value, size_t(value_end - value)}; }
  };
  struct Piece {
    char* begin;
    char* end;
    bool cdata;
  };
  enum class Prefix { Yes, No, Short };  // Short: the window ends inside it

  bool fail(const char* why);
  bool truncated();  // the step needs bytes past the window
  bool refill();
  Prefix startsAt(const char* p, std::string_view prefix) const;
  Event scanNext();
  bool scanContent(std::string_view& out);
  bool scanSimpleContent(std::string_view& out);
  bool parseStartTag(bool& self_closing, bool decode);
  bool parseEndTag();
  bool skipMarkup();  // at "<!" or "<?", outside of character data
  bool skipPast(std::string_view terminator);
  bool skipDoctype();

  void pushOpen(std::string_view qualified);
  std::string_view topOpen() const;
  void popOpen();
  size_t depth() const { return open_starts_.size(); }

  ByteSource& source_;
  ScanWindow* reuse_ = nullptr;
  size_t capacity_;
  std::unique_ptr<char[]> window_;
  char* mark_;  // start of the step being scanned; kept on refill
  char* pos_;
  char* end_;
  bool eof_ = false;
  bool started_ = false;
  bool more_ = false;  // the last step stopped at the end of the window
  bool failed_ = false;
  bool segment_ = false;  // the source ends with the segment
  bool cut_ = false;      // a step ran into the segment's end
  Error source_error_;    // ends the part once its bytes are scanned

  // Qualified names of the open elements, owned: the window moves.
  std::unique_ptr<char[]> open_names_ = std::make_unique<char[]>(256);
  size_t open_names_size_ = 0;
  size_t open_names_capacity_ = 256;
  std::vector<size_t> open_starts_;
  std::vector<Attribute> attributes_;
  std::vector<Piece> pieces_;
  std::string joined_;
  std::string_view local_;
  size_t level_ = 0;
  bool pending_close_ = false;
  bool seen_root_ = false;
  std::string failure_;
};

}  // namespace defgen::xlsx
