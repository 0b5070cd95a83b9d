#include "emit/common/common_file.h"

#include <array>
#include <string_view>

#include "emit/common/cell_text.h"
#include "emit/common/compact_rows_text.h"
#include "emit/common/head_text.h"
#include "emit/common/reading_text.h"
#include "emit/common/reload_text.h"
#include "emit/common/tail_text.h"
#include "emit/common/update_text.h"
#include "emit/template.h"

namespace defgen::common {

namespace {

void writeCompactRowsReader(std::string& common_file) {
  for (std::string_view block :
       {kCompactRowsType, kCompactParts, kDecodeCompactParts, kCompactRowsFail, kCompactRowsNext, kCompactRowsEnd,
        kCompactRowsValue, kCompactRowsInt32, kCompactRowsFloat32, kCompactRowsBool, kCompactRowsPresent,
        kCompactRowsText}) {
    emit(common_file, block);
  }
}

}  // namespace

std::string commonFileText(const BuildSettings& settings, std::string_view registry_entries, bool compact_rows) {
  std::string common_file;
  common_file.reserve(64 * 1024 + registry_entries.size());
  emit(common_file, kImports, {{"xlsx_import", settings.xlsx_import}});
  for (std::string_view block : {kVariables, kRecords, kGetInt, kRegistryOpen}) emit(common_file, block);
  common_file += registry_entries;
  constexpr std::array kTail = {
      // tail_text.h
      kRegistryClose, kLoadAll, kLoadFile, kLoadDiff, kGetCurrentPath, kPathExists, kDelFile, kLoadHttpConfig,
      kGetFiles, kSetMd5, kGetMd5,
      // update_text.h
      kUpdateWorkbook, kInstallDownload, kDownloadWorkbook, kCopyDownload, kRemoveStaleDownloads, kLoadDiffTimes,
      kReadUpdateFile, kNoticeLine, kPrintable,
      // reload_text.h
      kReloadBounds, kOpenForReload, kReloadTooLarge, kPartBytes, kListedSheets, kDecodePart, kPartUnits, kXmlAttr,
      kMaxOf, kMinOf, kReloadTurn, kReloadTurnOf, kReloadTurnInstall,
      // reading_text.h
      kSheetRow, kCellAt, kRowText, kValueText, kStyledName, kHeaderMismatch, kCheckHeader, kCheckSheet, kUnsigned,
      kDecimalInt, kDecimalInt32, kCellKey, kCellInt, kCellFloat,
      // cell_text.h
      kCellText, kCellTextKind, kCellTextDecimal, kCellTextQuote, kCellTextDate1904, kCellTextDate};
  for (std::string_view block : kTail) emit(common_file, block);
  if (compact_rows) writeCompactRowsReader(common_file);
  return common_file;
}

}  // namespace defgen::common
