#pragma once
// A pull scanner for the large parts of a workbook (worksheets, shared
// strings). It walks the inflated part in place: names, attribute values and
// texts are views into the buffer, decoded where they lie, so scanning a
// sheet allocates nothing per cell. It checks what a reader relies on (tags
// nest and match, quotes and markup are closed) and skips comments,
// processing instructions and a document type declaration without
// expanding any entity it declares.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace defgen::xlsx {

class XmlScanner {
 public:
  enum class Event { Open, Close, End, Failed };

  // Scans [begin, end); the buffer is changed while texts are decoded.
  XmlScanner(char* begin, char* end);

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

  // Right after Open: the element's character data up to its end tag, the
  // pieces around comments and CDATA sections joined and nested elements
  // passed over. Consumes the end tag (no Close follows). The view is valid
  // until the next call of content().
  std::string_view content();
  // Right after Open: passes over the element up to and including its end
  // tag.
  void skip();

  // Why scanning stopped when next() gave Failed.
  const char* failure() const { return failure_; }

 private:
  struct Attribute {
    std::string_view local;
    std::string_view value;
  };

  bool fail(const char* why);
  bool parseStartTag(bool& self_closing);
  bool parseEndTag();
  bool skipMarkup();  // at "<!" or "<?", outside of character data
  bool skipPast(std::string_view terminator);
  bool skipDoctype();
  void setCurrent(std::string_view qualified, size_t level);

  char* pos_;
  char* end_;
  std::vector<std::string_view> open_;  // qualified names of open elements
  std::vector<Attribute> attributes_;
  std::string joined_;
  std::string_view local_;
  size_t level_ = 0;
  bool pending_close_ = false;
  bool seen_root_ = false;
  const char* failure_ = nullptr;
};

}  // namespace defgen::xlsx
