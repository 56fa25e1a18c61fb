/*
 * Converts between the workspace's nine range texts and the range file's lines, leaving encoding
 * and file access to the callers.
 */
#include "files/RangeFile.h"

#include "numeric/Errors.h"
#include "files/CsvText.h"

namespace zelmar {

std::string RangeText(const Workspace& ws, SaveFormat format) {
  std::string text = kRangeHeader;
  text += kLineBreak;
  for (int i = 0; i < kRangeFieldCount; ++i) {
    text += ToSaveFormat(ws.range[i], format);
    if (i + 1 < kRangeFieldCount) text += kFieldSeparator;
  }
  return text;
}

void ApplyRangeLine(Workspace& ws, const std::string& line) {
  if (ws.decimalSeparator != "." && ws.decimalSeparator != ",") return;
  const std::vector<std::string> items = SplitString(line, kFieldSeparator);
  for (int i = 0; i < kRangeFieldCount; ++i) {
    // Checked item by item: a line of 4 items sets range[0] to range[3], then throws
    // ListIndexError(4). Items past the ninth are ignored.
    if (static_cast<std::size_t>(i) >= items.size()) {
      throw ListIndexError(static_cast<int>(items.size()));
    }
    ws.range[i] = ToDecimalSeparator(items[i], ws.decimalSeparator);
  }
}

}  // namespace zelmar
