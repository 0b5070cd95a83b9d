#include "xlsx/shared_strings.h"

#include "xlsx/xml_scanner.h"

namespace defgen::xlsx {

Error parseSharedStrings(const std::string& name, PartBuffer& bytes, TextArena& arena,
                         std::vector<std::string_view>& out) {
  XmlScanner xml(bytes.begin(), bytes.end());
  std::string plain;  // the item's own t element; the last one counts
  std::string runs;   // its runs' texts, joined
  size_t run_count = 0;
  size_t item_level = 0, run_level = 0;
  for (;;) {
    XmlScanner::Event event = xml.next();
    if (event == XmlScanner::Event::End) break;
    if (event == XmlScanner::Event::Failed) return name + ": " + xml.failure();
    std::string_view tag = xml.name();
    size_t level = xml.level();
    if (event == XmlScanner::Event::Close) {
      if (level == item_level && tag == "si") {
        out.push_back(arena.store(run_count > 0 ? std::string_view(runs) : std::string_view(plain)));
        item_level = 0;
      } else if (level == run_level) {
        run_level = 0;
      }
      continue;
    }
    if (level == 2 && tag == "si") {
      item_level = 2;
      plain.clear();
      runs.clear();
      run_count = 0;
    } else if (item_level != 0 && level == 3 && tag == "t") {
      plain.assign(xml.content());
    } else if (item_level != 0 && level == 3 && tag == "r") {
      run_level = 3;
      ++run_count;
    } else if (run_level != 0 && level == 4 && tag == "t") {
      runs.append(xml.content());
    } else if (level >= 3) {
      // Phonetic runs, run properties and anything else hold no item text.
      xml.skip();
    }
  }
  return std::nullopt;
}

Error readSharedStrings(ZipReader& zip, const std::string& part, TextArena& arena,
                        std::vector<std::string_view>& out) {
  if (part.empty() || !zip.contains(part)) return std::nullopt;
  PartBuffer bytes;
  if (Error e = zip.read(part, bytes)) return e;
  return parseSharedStrings(part, bytes, arena, out);
}

}  // namespace defgen::xlsx
