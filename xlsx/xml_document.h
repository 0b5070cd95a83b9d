#pragma once
// The small parts of a workbook (relationships, workbook) are read as
// pugixml documents parsed in place from their inflated bytes. The parse
// options skip a document type declaration and resolve only the predefined
// entities and numeric character references.
#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "base/error.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

struct XmlPart {
  PartBuffer bytes;  // the document's texts point into it
  pugi::xml_document doc;
};

// A document costs several times its text in nodes; these parts are
// kilobytes in real workbooks, so a larger one is refused rather than let a
// small archive of tiny elements claim gigabytes.
inline constexpr size_t kDocumentPartCap = size_t(16) << 20;  // 16 MiB

// Parses `out.bytes`, already inflated from part `name`.
Error parseXmlPart(const std::string& name, XmlPart& out);

// Name of a node or attribute without its namespace prefix.
std::string_view localName(const char* qualified);

// First child element with that local name; an empty node when none.
pugi::xml_node childElement(pugi::xml_node parent, std::string_view local);

// Value of the attribute with that local name (any prefix); empty if absent.
std::string_view attributeValue(pugi::xml_node node, std::string_view local);

}  // namespace defgen::xlsx
