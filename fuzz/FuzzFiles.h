// Shared by the file targets: a scratch folder to write the fuzzed bytes
// into, and a plain restatement of how a data file is read line by line.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "session/Workspace.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "fuzz/FuzzChecks.h"

namespace zelmar::fuzz {

// The line readers' limit in the file targets: far lower than the program's,
// so that inputs of a few kilobytes reach it (and the project file's bounds,
// which follow it: lines of this length, 16 of them in all).
inline constexpr std::size_t kFuzzMaxLineBytes = 2048;

// Lowers the line readers' limit for the whole run (from LLVMFuzzerInitialize).
inline void LowerLineLimit() { LineReader::SetDefaultMaxLineBytes(kFuzzMaxLineBytes); }

// True when a line after the header (Lines()) is longer than the limit: the
// file is refused as a wrong header is. Lines from `first` on count.
inline bool HasLongLine(const std::vector<std::string>& lines, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < lines.size() && i <= last; ++i) {
    if (lines[i].size() > kFuzzMaxLineBytes) return true;
  }
  return false;
}

// A folder of this process's own, made the working directory once, in
// memory when /dev/shm is there.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/zelmar-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
    if (::chdir(pattern.c_str()) != 0) Fail("cannot enter the scratch folder");
    // Removed when the process ends normally.
    static std::string removal = "rm -rf '" + pattern + "'";
    std::atexit([] { [[maybe_unused]] int ignored = std::system(removal.c_str()); });
    return pattern;
  }();
  return folder;
}

inline std::string InScratch(const std::string& name) { return ScratchFolder() + "/" + name; }

inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = InScratch(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("cannot write " + path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) Fail("cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

inline void RemoveScratchFile(const std::string& name) { ::unlink(InScratch(name).c_str()); }

// A workspace kept for the whole fuzzing run, started once: emptying the
// result table for every input would cost more than the run itself.
inline Workspace& LastingWorkspace() {
  auto* ws = new Workspace;
  InitialiseWorkspace(*ws);
  return *ws;
}

// A lasting workspace made ready for the next input: its decimal separator
// set, then its input texts cleared (the range's start texts written with
// that separator, as the window's are).
inline void ReadyForInput(Workspace& ws, std::string_view separator) {
  ws.decimalSeparator = std::string(separator);
  ClearInputData(ws);
}

// The lines of a file's bytes: each ends at LF, every CR is dropped (the one
// before LF with it, a lone one on its own); the last needs no LF.
inline std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t lf = bytes.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string line;
    for (std::size_t i = at; i < end; ++i) {
      if (bytes[i] != '\r') line += bytes[i];
    }
    lines.push_back(std::move(line));
    at = lf == std::string_view::npos ? bytes.size() : lf + 1;
  }
  return lines;
}

// Split at ";": an empty text gives nothing, one trailing ";" adds nothing.
inline std::vector<std::string> SplitAtSemicolons(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t p = text.find(';');
    items.emplace_back(text.substr(0, p));
    text = p == std::string_view::npos ? std::string_view() : text.substr(p + 1);
  }
  return items;
}

// Every "," becomes "." with the separator "."; the reverse with ",".
inline std::string Converted(std::string text, std::string_view separator) {
  char from = 0, to = 0;
  if (separator == ".") from = ',', to = '.';
  if (separator == ",") from = '.', to = ',';
  if (from == 0) return text;
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

inline constexpr std::string_view kSeparatorChoices[] = {".", ",", "\xD9\xAB"};

// The header lines as the files hold them.
inline const std::string& CoilHeaderBytes() {
  static const std::string h = ToWindows1251("dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В");
  return h;
}
inline const std::string& RangeHeaderBytes() {
  static const std::string h = ToWindows1251(
      "Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;StepZ, м");
  return h;
}

// Fails unless two workspaces hold the same input texts.
inline void RequireSameInput(const Workspace& expected, const Workspace& actual,
                             const std::string& what) {
  for (int r = 0; r <= kInputRows; ++r) {
    for (int c = 0; c < kTableColumns; ++c) {
      if (expected.sgInput.Cell(c, r) != actual.sgInput.Cell(c, r)) {
        Fail(what + ": sgInput cell (" + std::to_string(c) + ", " + std::to_string(r) + ") is '" +
             Escaped(actual.sgInput.Cell(c, r)) + "', expected '" +
             Escaped(expected.sgInput.Cell(c, r)) + "'");
      }
    }
  }
  for (int i = 0; i < kRangeFieldCount; ++i) {
    if (expected.range[i] != actual.range[i]) {
      Fail(what + ": range field " + std::to_string(i) + " is '" + Escaped(actual.range[i]) +
           "', expected '" + Escaped(expected.range[i]) + "'");
    }
  }
  Require(expected.eReady == actual.eReady,
          what + ": status '" + actual.eReady + "', expected '" + expected.eReady + "'");
}

}  // namespace zelmar::fuzz
