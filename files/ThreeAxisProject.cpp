#include "files/ThreeAxisProject.h"

#include <cmath>
#include <set>
#include <sstream>
#include <string_view>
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

// A project file is a few lines; a larger one is no project.
constexpr std::size_t kMaxProjectBytes = 1 << 20;

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
  throw Refused("Файл проекта " + path + ": " + what);
}

std::string ReadWholeFile(const std::string& path) {
  LineReader in(path);
  std::string text;
  while (!in.AtEnd()) {
    text += in.ReadLine(kMaxProjectBytes + 1);
    text += '\n';
    if (text.size() > kMaxProjectBytes) {
      in.Close();
      Refuse(path, "более 1 МиБ");
    }
  }
  in.Close();
  return text;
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
  return *text;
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
      project.scales[IndexOf(axis)] = *value;
    }
  }
  return project;
}

std::string ThreeAxisProjectText(const ThreeAxisProject& project) {
  toml::table root;
  if (!project.range.empty()) root.insert("range", project.range);
  for (const SetAxis axis : kSetAxes) {
    toml::table set;
    set.insert("coils", project.coils[IndexOf(axis)]);
    set.insert("scale", project.scales[IndexOf(axis)]);
    root.insert(NameOf(axis), std::move(set));
  }
  std::ostringstream out;
  out << "# Zelmar three-axis system\n" << root << '\n';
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
