/*
 * Builds the results text in memory from sgOutput and can also write it out as a file. ResultsText
 * looks one row ahead, because a line break follows a row only if the next one is complete.
 * WriteResultsFile encodes the finished text and stages it, so an ordinary target file changes
 * only at Commit.
 */
#include "files/ResultsFile.h"

#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"

namespace zelmar {

std::string ResultsHeader(bool tesla) {
  const std::string unit = UnitNameOf(UnitOf(tesla));
  return "x, м;y, м;z, м;Bx(x,y,z), " + unit + ";By(x,y,z), " + unit + ";Bz(x,y,z), " + unit +
         ";(B - Bc)/Bc, %;B(x,y,z), " + unit + ";Fi, градусов";
}

namespace {

bool RowComplete(const TextTable& table, int row) {
  for (int c = kResultX; c <= kResultColumnCount; ++c) {
    if (table.IsEmpty(c, row)) return false;
  }
  return true;
}

}  // namespace

std::string ResultsText(const Workspace& ws, SaveFormat format) {
  const TextTable& table = ws.sgOutput;
  std::string text = ResultsHeader(ws.tesla);
  if (!table.IsEmpty(kResultX, 1)) {
    text += kLineBreak;
    // Room for 10000 rows of 4-digit texts, so that the text is built in one
    // buffer; only the part written is ever touched.
    constexpr std::size_t kRowBytes = kResultColumnCount * 16 + 2;
    text.reserve(text.size() + kOutputRows * kRowBytes);
  }
  bool allCompleteSoFar = true;
  bool rowComplete = RowComplete(table, 1);
  for (int r = 1; r <= kOutputRows; ++r) {
    // At r = 10000 this reads row 10001, so the table must keep a row beyond kOutputRows.
    const bool nextRowComplete = RowComplete(table, r + 1);
    // Stays false after the first incomplete row, so no later row's cells are written.
    allCompleteSoFar = allCompleteSoFar && rowComplete;
    if (allCompleteSoFar) {
      for (int c = kResultX; c <= kResultColumnCount; ++c) {
        const std::string& cell = table.Cell(c, r);
        // Most cells already have the format's separator: no copy for them.
        const char other = format == SaveFormat::Point ? ',' : '.';
        if (cell.find(other) == std::string::npos) {
          text += cell;
        } else {
          text += ToSaveFormat(cell, format);
        }
        if (c < kResultColumnCount) text += kFieldSeparator;
      }
    }
    // With rows 1 and 2 complete and row 3 not, the loop ends here at r = 2, leaving no line break
    // after row 2.
    if (!nextRowComplete) break;
    text += kLineBreak;
    rowComplete = nextRowComplete;
  }
  return text;
}

void WriteResultsFile(const Workspace& ws, const std::string& path, SaveFormat format) {
  FileReplacement files;
  std::string text = ResultsText(ws, format);
  ToWindows1251InPlace(text);
  files.Stage(path, text);
  files.Commit();
}

}  // namespace zelmar
