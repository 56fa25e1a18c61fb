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

std::string ResultsText(const Workspace& ws, SaveFormat format) {
  const TextTable& table = ws.sgOutput;
  std::string text = ResultsHeader(ws.tesla);
  if (!table.IsEmpty(kResultX, 1)) text += kLineBreak;
  bool allCompleteSoFar = true;
  bool nextRowComplete = true;
  for (int r = 1; r <= kOutputRows; ++r) {
    for (int c = kResultX; c <= kResultColumnCount; ++c) {
      if (table.IsEmpty(c, r)) allCompleteSoFar = false;
      if (table.IsEmpty(c, r + 1)) nextRowComplete = false;
    }
    if (allCompleteSoFar) {
      for (int c = kResultX; c <= kResultColumnCount; ++c) {
        text += ToSaveFormat(table.Cell(c, r), format);
        if (c < kResultColumnCount) text += kFieldSeparator;
      }
    }
    if (!nextRowComplete) break;
    text += kLineBreak;
  }
  return text;
}

void WriteResultsFile(const Workspace& ws, const std::string& path, SaveFormat format) {
  FileReplacement files;
  files.Stage(path, ToWindows1251(ResultsText(ws, format)));
  files.Commit();
}

}  // namespace zelmar
