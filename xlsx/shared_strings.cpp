/*
 * Streams the shared strings part and adds one text for each item directly inside the root, in
 * document order, so that a cell's index finds its text by position. The item reader is separate
 * because the sheet parser uses it for inline strings too.
 */
#include "xlsx/shared_strings.h"

#include "xlsx/reload_check.h"

namespace defgen::xlsx {

// Depth is measured from the item's own level, so this works for an si at level 2 and for an is at
// level 5 inside a cell.
bool readStringItem(XmlScanner& xml, StringItem& item) {
  const size_t item_level = xml.level();
  size_t run_level = 0;
  for (;;) {
    XmlScanner::Event event = xml.next();
    if (event == XmlScanner::Event::Failed || event == XmlScanner::Event::End) return false;
    size_t level = xml.level();
    if (event == XmlScanner::Event::Close) {
      if (level == item_level) return true;
      if (level == run_level) run_level = 0;
      continue;
    }
    std::string_view tag = xml.name();
    if (level == item_level + 1 && tag == "t") {
      item.own.assign(xml.content());
    } else if (level == item_level + 1 && tag == "r") {
      run_level = level;
      ++item.run_count;
    } else if (run_level != 0 && level == run_level + 1 && tag == "t") {
      item.runs.append(xml.content());
    } else {
      // Phonetic runs, run properties and anything else hold no item text.
      xml.skip();
    }
  }
}

Error parseSharedStrings(const std::string& name, ByteSource& source, TextTable& texts, size_t window) {
  XmlScanner xml(source, window);
  StringItem item;
  for (;;) {
    XmlScanner::Event event = xml.next();
    if (event == XmlScanner::Event::End) break;
    if (event == XmlScanner::Event::Failed) return name + ": " + xml.failure();
    if (event != XmlScanner::Event::Open) continue;
    if (xml.level() == 2 && xml.name() == "si") {
      // readStringItem appends run texts, so without this an item would also show the runs of the
      // one before.
      item.clear();
      // A failure shows at the next event.
      if (!readStringItem(xml, item)) continue;
      // One run is enough to set the item's own text aside: own "a" with runs "b" and "c" gives
      // "bc". An item without text is still added, as skipping it would shift every later index.
      texts.add(texts.arena().store(item.run_count > 0 ? std::string_view(item.runs) : std::string_view(item.own)));
    } else if (xml.level() >= 2) {
      xml.skip();
    }
  }
  return std::nullopt;
}

Error readSharedStrings(ZipReader& zip, const std::string& part, TextTable& texts, const ReadOptions& options,
                        ReloadCheck* check) {
  // A workbook without this part is no error; it just has no shared strings.
  if (part.empty() || !zip.contains(part)) return std::nullopt;
  std::unique_ptr<ByteSource> source;
  if (Error e = zip.stream(part, source, options.read_ahead_from)) return e;
  // The wrapper is destroyed on return, so its result is noted by then even if parsing stops
  // early.
  if (check != nullptr) source = check->checked(part, std::move(source), {kMainNamespace, "sst"});
  return parseSharedStrings(part, *source, texts, options.window);
}

}  // namespace defgen::xlsx
