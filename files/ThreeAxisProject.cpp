#include "files/ThreeAxisProject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>
#include <toml++/toml.h>

#include "files/Batch.h"
#include "files/CoilDataFile.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "files/RangeFile.h"
#include "session/InputPanel.h"

namespace zelmar {

namespace {

// A project file is five short lines. The bounds below are far above any
// project and keep what toml++ is given small and shallow: 64 KiB a line (a
// file name of the longest path, every byte written as a \uXXXX escape, is
// under 25 KiB), 16 such lines in all (1 MiB), 32 levels of tables and values
// (a project uses 2; toml++ recurses once a level, and 32 levels parse within
// a 64 KiB stack). The lengths follow the line readers' limit where that is
// lower (a fuzz target lowers it so that its short inputs reach them).
constexpr std::size_t kMaxProjectLineBytes = 64 << 10;
constexpr int kMaxProjectDepth = 32;

std::size_t MaxProjectLineBytes() { return std::min(kMaxProjectLineBytes, LineReader::DefaultMaxLineBytes()); }

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
  throw Refused("Файл проекта " + path + ": " + what);
}

std::string ReadWholeFile(const std::string& path) {
  LineReader in(path);
  in.SetMaxLineBytes(MaxProjectLineBytes());
  const std::size_t maxBytes = 16 * in.MaxLineBytes();
  std::string text;
  try {
    while (!in.AtEnd()) {
      text += in.ReadLine();
      text += '\n';
      if (text.size() > maxBytes) {
        in.Close();
        Refuse(path, "строка " + std::to_string(in.LineNumber()) + ": файл длиннее " + std::to_string(maxBytes) +
                         " байт");
      }
    }
  } catch (const LineTooLong& fault) {
    Refuse(path, fault.Fault());
  }
  in.Close();
  return text;
}

// The line of the first place where the TOML text builds tables and values
// more than maxDepth levels deep, or nothing. It reads just enough of the
// syntax to count levels as toml++ builds them: strings (whose dots and
// brackets count for nothing), comments, table headers, dotted keys, arrays
// and inline tables. A header's part counts twice, as each may be an array
// of tables holding a table. A text that is not TOML ends in toml++'s error
// at or before the place the count goes wrong.
std::optional<std::size_t> TooDeepLine(std::string_view text, int maxDepth) {
  enum class Mode { Key, Header, Value };
  struct Open {
    char kind;  // '[' an array, '{' an inline table
    int depth;  // its level
  };
  std::vector<Open> open;
  Mode mode = Mode::Key;
  bool arrayHeader = false;
  int tableDepth = 0;  // the level of the table the last header opened
  int keyBase = 0;     // the level of the table the key being read is in
  int parts = 0;       // parts of the key (or header) read so far
  int valueDepth = 0;  // the level of the value being read
  std::size_t line = 1;
  const std::size_t size = text.size();
  const auto keyDepth = [&] { return mode == Mode::Header ? 2 * parts + (arrayHeader ? 1 : 0) : keyBase + parts; };
  const auto startValueAfter = [&](const Open& top) {
    // A value in an array, or the key of an inline table after ",".
    if (top.kind == '[') {
      valueDepth = top.depth + 1;
    } else {
      mode = Mode::Key;
      keyBase = top.depth;
      parts = 0;
    }
  };
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      if (open.empty()) {
        mode = Mode::Key;
        keyBase = tableDepth;
        parts = 0;
      }
    } else if (c == '#') {
      while (i + 1 < size && text[i + 1] != '\n') ++i;
    } else if (c == '"' || c == '\'') {
      if (mode != Mode::Value && parts == 0) parts = 1;
      const bool multiLine = text.substr(i, 3) == std::string_view(c == '"' ? "\"\"\"" : "'''");
      i += multiLine ? 3 : 1;
      for (; i < size; ++i) {
        if (text[i] == '\\' && c == '"') {
          if (i + 1 < size && text[i + 1] == '\n') ++line;
          ++i;
        } else if (text[i] == '\n') {
          if (!multiLine) break;  // an unclosed string: the line ends it
          ++line;
        } else if (text[i] == c && (!multiLine || text.substr(i, 3) == std::string_view(c == '"' ? "\"\"\"" : "'''"))) {
          if (multiLine) {
            // Up to two quotes more may close a multi-line string.
            i += 2;
            while (i + 1 < size && text[i + 1] == c) ++i;
          }
          break;
        }
      }
      if (i < size && text[i] == '\n') --i;  // counted by the loop
    } else if (mode != Mode::Value) {
      if (c == '[' && mode == Mode::Key && open.empty() && parts == 0) {
        mode = Mode::Header;
        arrayHeader = i + 1 < size && text[i + 1] == '[';
        if (arrayHeader) ++i;
      } else if (c == ']' && mode == Mode::Header) {
        tableDepth = keyDepth();
        if (tableDepth > maxDepth) return line;
        if (arrayHeader && i + 1 < size && text[i + 1] == ']') ++i;
        mode = Mode::Value;  // nothing but a comment may follow
      } else if (c == '}' && mode == Mode::Key && !open.empty() && open.back().kind == '{') {
        // An empty inline table.
        open.pop_back();
        mode = Mode::Value;
        if (!open.empty() && open.back().kind == '[') valueDepth = open.back().depth + 1;
      } else if (c == '=' && mode == Mode::Key) {
        valueDepth = keyBase + (parts > 0 ? parts : 1);
        if (valueDepth > maxDepth) return line;
        mode = Mode::Value;
      } else if (c == '.') {
        ++parts;
        if (keyDepth() > maxDepth) return line;
      } else if (c != ' ' && c != '\t' && c != '\r' && parts == 0) {
        parts = 1;
      }
    } else if (c == '[' || c == '{') {
      open.push_back({c, valueDepth});
      if (valueDepth + 1 > maxDepth) return line;
      if (c == '[') {
        valueDepth = open.back().depth + 1;
      } else {
        mode = Mode::Key;
        keyBase = open.back().depth;
        parts = 0;
      }
    } else if ((c == ']' || c == '}') && !open.empty() && open.back().kind == (c == ']' ? '[' : '{')) {
      open.pop_back();
      if (!open.empty() && open.back().kind == '[') valueDepth = open.back().depth + 1;
    } else if (c == ',' && !open.empty()) {
      startValueAfter(open.back());
    }
  }
  return std::nullopt;
}

void RefuseUnknownKeys(const std::string& path, const toml::table& table, const std::set<std::string_view>& known,
                       const std::string& where) {
  for (const auto& [key, node] : table) {
    if (!known.count(key.str())) Refuse(path, "неизвестный ключ " + where + std::string(key.str()));
  }
}

std::string TextOf(const std::string& path, const toml::node& node, const std::string& key) {
  const auto text = node.value_exact<std::string>();
  if (!text) Refuse(path, "ключ " + key + " должен быть текстом");
  if (text->empty()) Refuse(path, "ключ " + key + " пуст");
  // No file name holds a NUL: the name would be cut there.
  if (text->find('\0') != std::string::npos) {
    Refuse(path, "строка " + std::to_string(node.source().begin.line) + ": ключ " + key + " содержит символ U+0000");
  }
  return *text;
}

// The number written at `line` and `column` (counted in characters from 1, as
// toml++ counts them) of the text.
std::string NumberTextAt(std::string_view text, std::size_t line, std::size_t column) {
  std::size_t i = 0;
  for (std::size_t l = 1; l < line && i < text.size(); ++i) {
    if (text[i] == '\n') ++l;
  }
  for (std::size_t c = 1; c < column && i < text.size() && text[i] != '\n'; ++c) {
    ++i;  // past the character and its continuation bytes
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  std::size_t end = i;
  while (end < text.size() && std::string_view("0123456789+-._eEinfa").find(text[end]) != std::string_view::npos) ++end;
  return std::string(text.substr(i, end - i));
}

// True when a number's text has a digit other than 0 before its exponent.
bool HasNonZeroMantissa(std::string_view number) {
  for (const char c : number) {
    if (c == 'e' || c == 'E') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

}  // namespace

bool IsThreeAxisProjectName(const std::string& path) {
  if (path.size() < 5) return false;
  std::string suffix = path.substr(path.size() - 5);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return suffix == ".toml";
}

ThreeAxisProject ReadThreeAxisProject(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  // Bounded before toml++ sees it: a deeper text would take toml++'s
  // recursion past any thread's stack.
  if (const std::optional<std::size_t> line = TooDeepLine(text, kMaxProjectDepth)) {
    Refuse(path, "строка " + std::to_string(*line) + ": вложенность глубже " + std::to_string(kMaxProjectDepth) +
                     " уровней");
  }
  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    Refuse(path, "строка " + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
  }
  RefuseUnknownKeys(path, root, {"range", "x", "y", "z"}, "");
  ThreeAxisProject project;
  if (const toml::node* range = root.get("range")) project.range = TextOf(path, *range, "range");
  for (const SetAxis axis : kSetAxes) {
    const std::string name = NameOf(axis);
    const toml::table* set = root.get_as<toml::table>(name);
    if (!set) Refuse(path, "нет набора [" + name + "]");
    RefuseUnknownKeys(path, *set, {"coils", "scale"}, name + ".");
    const toml::node* coils = set->get("coils");
    if (!coils) Refuse(path, "в наборе [" + name + "] нет ключа coils");
    project.coils[IndexOf(axis)] = TextOf(path, *coils, name + ".coils");
    if (const toml::node* scale = set->get("scale")) {
      const auto value = scale->value<double>();
      if (!value || !std::isfinite(*value)) Refuse(path, "ключ " + name + ".scale должен быть конечным числом");
      if (*value == 0) {
        // toml++ reads a number below the float64 range as 0.
        const std::string number = NumberTextAt(text, scale->source().begin.line, scale->source().begin.column);
        if (HasNonZeroMantissa(number)) {
          Refuse(path, "ключ " + name + ".scale = " + number + ": число вне диапазона float64 файла проекта");
        }
      }
      project.scales[IndexOf(axis)] = *value;
    }
  }
  return project;
}

namespace {

// `text` (UTF-8) as a TOML string that reads back byte for byte: a literal
// string ('...') where it can be one, else a basic string whose control
// characters, quotes and backslashes are escaped. (toml++'s own writer
// chooses a multi-line string for a text with a line break, which loses a
// leading one.)
std::string TomlString(std::string_view text) {
  const bool literal = std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F || byte == '\'';
  });
  std::string out(1, literal ? '\'' : '"');
  if (literal) return out.append(text) + '\'';
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace

std::string ThreeAxisProjectText(const ThreeAxisProject& project) {
  std::ostringstream out;
  out << "# Zelmar three-axis system\n";
  if (!project.range.empty()) out << "range = " << TomlString(project.range) << '\n';
  for (const SetAxis axis : kSetAxes) {
    // The scale as toml++ writes a float64: the shortest digits that read back.
    out << '\n'
        << '[' << NameOf(axis) << "]\ncoils = " << TomlString(project.coils[IndexOf(axis)])
        << "\nscale = " << toml::value<double>(project.scales[IndexOf(axis)]) << '\n';
  }
  return out.str();
}

std::string ProjectFilePath(const std::string& projectPath, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  return FolderOf(AbsolutePath(projectPath)) + "/" + name;
}

void LoadThreeAxisProject(ThreeAxisWorkspace& w, const std::string& path) {
  const ThreeAxisProject project = ReadThreeAxisProject(path);
  const std::string separator = w.results.decimalSeparator;
  ThreeAxisWorkspace loaded;
  SetDecimalSeparator(loaded, separator);
  InitialiseThreeAxis(loaded);
  loaded.results.tesla = w.results.tesla;
  SetUnitHeaders(loaded.results);
  for (const SetAxis axis : kSetAxes) {
    Workspace& set = loaded.Set(axis);
    const std::string what = std::string("Набор катушек ") + NameOf(axis) + ": ";
    const std::string file = ProjectFilePath(path, project.coils[IndexOf(axis)]);
    bool opened = false;
    try {
      opened = OpenDataFile(set, file);
    } catch (const InOutError& e) {
      // Which of the project's files failed.
      throw InOutError(e, what + file + ": " + InOutError::RussianMessageOf(e.code()));
    }
    if (!opened) throw Refused(what + FormatRefusal(set));
    set.range = StartRangeTexts(separator);
    loaded.scales[IndexOf(axis)] = project.scales[IndexOf(axis)];
  }
  if (!project.range.empty()) {
    const std::string file = ProjectFilePath(path, project.range);
    bool opened = false;
    try {
      opened = OpenRangeFile(loaded.results, file);
    } catch (const InOutError& e) {
      throw InOutError(e, "Файл диапазона: " + file + ": " + InOutError::RussianMessageOf(e.code()));
    }
    if (!opened) throw Refused("Файл диапазона: " + FormatRefusal(loaded.results));
  }
  loaded.results.DataFileName = AbsolutePath(path);
  loaded.results.RangeFileName = project.range;
  w = std::move(loaded);
}

void LoadAndCalculateThreeAxis(ThreeAxisWorkspace& w, const std::string& path, const RunControl& control) {
  LoadThreeAxisProject(w, path);
  CalculateThreeAxisCommand(w, control);
  RefuseUnlessReady(w.results);
}

namespace {

// The project's name without ".toml", and a companion file's name beside it.
std::string ProjectStem(const std::string& name, const std::string& folder) {
  std::string stem = name.substr(folder.size());
  if (IsThreeAxisProjectName(stem)) stem.resize(stem.size() - 5);
  return stem;
}
std::string SetFileName(const std::string& stem, SetAxis axis) {
  return stem + "_" + static_cast<char>(std::toupper(NameOf(axis)[0])) + ".csv";
}

// A scale as a message shows it, in every locale: "-1e-4950", "inf".
std::string ScaleText(long double scale) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, scale, std::chars_format::general, 15).ptr;
  return std::string(text, end);
}

}  // namespace

std::vector<std::string> ThreeAxisProjectFiles(const std::string& path) {
  const std::string name = AbsolutePath(path);
  const std::string folder = FolderOf(name) + "/";
  const std::string stem = ProjectStem(name, folder);
  std::vector<std::string> files{name};
  for (const SetAxis axis : kSetAxes) files.push_back(folder + SetFileName(stem, axis));
  files.push_back(folder + stem + "_Range.csv");
  return files;
}

void SaveThreeAxisProject(ThreeAxisWorkspace& w, const std::string& path, SaveFormat format) {
  const std::string name = AbsolutePath(path);
  const std::string folder = FolderOf(name) + "/";
  const std::string stem = ProjectStem(name, folder);
  // Only what reads back as written is saved: refused before any file is
  // touched. A TOML string holds UTF-8 alone (a name in another encoding
  // would read back as other bytes, naming files that are not there), and
  // a scale is a float64 (one beyond its range would be written as inf or 0).
  if (!IsValidUtf8(stem)) {
    Refuse(ValidUtf8Text(path), "имя " + ValidUtf8Text(stem) + " не в кодировке UTF-8: файл проекта TOML хранит имена только в UTF-8");
  }
  for (const SetAxis axis : kSetAxes) {
    const long double scale = w.scales[IndexOf(axis)];
    const double stored = static_cast<double>(scale);
    if (!std::isfinite(stored) || (stored == 0 && scale != 0)) {
      Refuse(ValidUtf8Text(path), "ключ " + std::string(NameOf(axis)) + ".scale = " + ScaleText(scale) +
                                      ": число вне диапазона float64 файла проекта");
    }
  }
  ThreeAxisProject project;
  project.range = stem + "_Range.csv";
  FileReplacement files;
  for (const SetAxis axis : kSetAxes) {
    Workspace& set = w.Set(axis);
    ReadSetInput(w, axis);
    ShowCoilTable(set);
    std::string file = SetFileName(stem, axis);
    files.Stage(folder + file, ToWindows1251(CoilDataText(set, format)));
    project.coils[IndexOf(axis)] = std::move(file);
    project.scales[IndexOf(axis)] = static_cast<double>(w.scales[IndexOf(axis)]);
  }
  files.Stage(folder + project.range, ToWindows1251(RangeText(w.results, format)));
  files.Stage(name, ThreeAxisProjectText(project));
  files.Commit();
}

}  // namespace zelmar
