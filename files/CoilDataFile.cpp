/*
 * Converts between the cells of sgInput and the lines of a coil data file. Writing leaves out the
 * row number of column 0, and reading restores it by counting lines.
 */
#include "files/CoilDataFile.h"

#include "calc/NumberText.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"

namespace zelmar {

std::string CoilDataText(const Workspace& ws, SaveFormat format) {
  std::string text = kCoilDataHeader;
  const int n = ws.coils.n;
  if (n < 1) return text;
  text += kLineBreak;
  for (int k = 1; k <= n; ++k) {
    for (int c = kCoilDz; c <= kCoilU; ++c) {
      text += ToSaveFormat(ws.sgInput.Cell(c, k), format);
      if (c < kCoilU) text += kFieldSeparator;
    }
    if (k < n) text += kLineBreak;
  }
  return text;
}

void ReadCoilLines(Workspace& ws, LineReader& in, FileEncoding encoding) {
  for (int k = 1; !in.AtEnd(); ++k) {
    // Reading comes before the row test because it is what moves `in` towards AtEnd.
    std::string line = FromFileLine(in.ReadLine(), encoding);
    if (k > kInputRows) continue;  // the table has no row for it
    line = WriteInteger(k) + kFieldSeparator + ToDecimalSeparator(std::move(line), ws.decimalSeparator);
    const std::vector<std::string> items = SplitString(line, kFieldSeparator);
    for (std::size_t i = 0; i < items.size() && i < kTableColumns; ++i) {
      ws.sgInput.SetCell(static_cast<int>(i), k, items[i]);
    }
  }
}

}  // namespace zelmar
