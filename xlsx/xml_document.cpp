/*
 * Parses a small workbook part with pugixml and finds its elements and attributes by local name,
 * so the namespace prefixes a workbook picks do not matter.
 */
#include "xlsx/xml_document.h"

#include <cstring>

namespace defgen::xlsx {

Error parseXmlPart(const std::string& name, XmlPart& out) {
  // No parse_doctype: the declaration is passed over, never interpreted.
  constexpr unsigned kOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;
  // Parsing rewrites the bytes where they lie, so they can be parsed only once and must outlive
  // the document.
  pugi::xml_parse_result result =
      out.doc.load_buffer_inplace(out.bytes.begin(), out.bytes.size, kOptions, pugi::encoding_auto);
  if (!result || !out.doc.document_element()) return name + ": malformed XML";
  return std::nullopt;
}

std::string_view localName(const char* qualified) {
  // "r:id" gives "id"; a name without a colon is returned whole.
  const char* colon = std::strrchr(qualified, ':');
  return colon == nullptr ? std::string_view(qualified) : std::string_view(colon + 1);
}

pugi::xml_node childElement(pugi::xml_node parent, std::string_view local) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && localName(child.name()) == local) return child;
  }
  return {};
}

std::string_view attributeValue(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    // The first match in document order wins: with both id and r:id present, "id" finds whichever
    // is written first.
    if (localName(a.name()) == local) return a.value();
  }
  // Looks the same as an attribute that is present but empty.
  return {};
}

}  // namespace defgen::xlsx
