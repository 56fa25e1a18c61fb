// The three-axis project file: reading, writing back and opening.
//
// Input: the project file's bytes. Asserts that reading either gives a
// project (three coil file names, finite scales) or refuses with a message
// naming the project file; that the text written from a project reads back
// as the same project (names with quotes, backslashes or any UTF-8 survive;
// the line readers' limit is lowered, so that inputs of 64 KiB reach the
// project file's bounds of length);
// and that opening it and calculating may only fail with the program's own
// errors, each naming the set or file it is about.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/Batch.h"
#include "files/ThreeAxisProject.h"
#include "fuzz/FuzzFiles.h"
#include "session/ThreeAxis.h"

using namespace zelmar;
using namespace zelmar::fuzz;

namespace {

bool StartsWith(const std::string& text, std::string_view head) { return text.rfind(head, 0) == 0; }

void WriteSetFiles() {
  static const bool written = [] {
    // One coil, 0.5 m square, and a 3 x 3 x 3 grid.
    WriteScratchFile("a.csv", ToWindows1251("dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В\r\n"
                                            "0.1;0.5;0.5;10;1;1;1.67E-8;0;0"));
    WriteScratchFile("r.csv", ToWindows1251("Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;"
                                            "StepZ, м\r\n-0.1;0.1;0.1;-0.1;0.1;0.1;-0.1;0.1;0.1"));
    return true;
  }();
  (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LowerLineLimit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteSetFiles();
  const std::string path = InScratch("p.toml");
  WriteScratchFile("p.toml", std::string_view(reinterpret_cast<const char*>(data), size));

  ThreeAxisProject project;
  const Outcome read = RunAllowing(kInput, "ReadThreeAxisProject", [&] { project = ReadThreeAxisProject(path); });
  if (read.kind != kNoError) {
    Require(StartsWith(read.message, "Файл проекта " + path + ": "), "refusal names no file: " + Escaped(read.message));
    return 0;
  }
  for (int s = 0; s < 3; ++s) {
    Require(!project.coils[s].empty(), "a set without a coil file name");
    Require(std::isfinite(project.scales[s]), "a scale that is not finite");
  }

  // Written back and read again: the same project. A name read from a
  // multi-line string may be written as a line longer than the limit (a
  // saved project's names are a file name's few hundred bytes): that text is
  // refused for its length.
  const std::string text = ThreeAxisProjectText(project);
  bool fits = text.size() <= 16 * kFuzzMaxLineBytes;
  for (const std::string& line : Lines(text)) fits = fits && line.size() <= kFuzzMaxLineBytes;
  WriteScratchFile("q.toml", text);
  ThreeAxisProject again;
  const Outcome back = RunAllowing(fits ? kNoError : kInput, "ReadThreeAxisProject of its own text",
                                   [&] { again = ReadThreeAxisProject(InScratch("q.toml")); });
  if (back.kind != kNoError) {
    Require(back.message.find("длиннее") != std::string::npos, "own text refused: " + Escaped(back.message));
    return 0;
  }
  Require(again.coils == project.coils && again.range == project.range, "names changed on the way back");
  for (int s = 0; s < 3; ++s) {
    Require(again.scales[s] == project.scales[s] || (again.scales[s] == 0 && project.scales[s] == 0),
            "a scale changed on the way back");
  }

  static ThreeAxisWorkspace& w = *new ThreeAxisWorkspace;
  InitialiseThreeAxis(w);
  try {
    LoadThreeAxisProject(w, path);
  } catch (const InOutError& e) {
    Require(StartsWith(e.message(), "Набор катушек ") || StartsWith(e.message(), "Файл диапазона: "),
            "a file error that names no set: " + Escaped(e.message()));
    return 0;
  } catch (const Refused& e) {
    Require(StartsWith(e.message(), "Набор катушек ") || StartsWith(e.message(), "Файл диапазона: "),
            "a refusal that names no set: " + Escaped(e.message()));
    return 0;
  } catch (const ListIndexError&) {
    return 0;  // a short range line: the fields before it are set, as Open does
  }
  // Only the scratch folder's small files can be named: the grid is small.
  RunAllowing(kConversion | kFloatingPoint | kInput, "CalculateThreeAxisCommand", [&] { CalculateThreeAxisCommand(w); });
  return 0;
}
