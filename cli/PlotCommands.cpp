/*
 * Runs the map and stats commands from their raw argument words to an exit status. Guarded parses
 * the words into PlotOptions, answers a request for help and turns exceptions into messages and
 * statuses; the command itself is a lambda passed to it. Both commands get their field values from
 * LoadAndCalculate, which returns nothing when the program refused the data. Stats then prints
 * text lines, while map checks the level against the grid, starts Qt if needed and saves a
 * picture.
 */
#include "cli/PlotCommands.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "numeric/Errors.h"
#include "calc/NumberText.h"
#include "session/Calculate.h"
#include "plots/Captions.h"
#include "plots/CoilOutlines.h"
#include "plots/ColourMap.h"
#include "plots/Contours.h"
#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "numeric/FloatingPoint.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "files/FileSystem.h"
#include "plots/render/PlotRender.h"

namespace zelmar::cli {

// Printed straight after the word Usage:, so the line break that opens the raw string is needed.
const char* const kPlotHelpText = R"(
  zelmar-cli map DATA.csv [--plane xy|xz|yz] [--level K]
                          [--quantity B|Bx|By|Bz|dev|Fi] -o FILE.png|FILE.svg
                          [--size WxH] [--scale LOW:HIGH] [--no-contours]
                          [--unit gauss|tesla] [--decimal-separator C]
  zelmar-cli stats DATA.csv [--unit gauss|tesla] [--decimal-separator C]

map     Loads and calculates DATA.csv like calc (no results file is written)
        and draws the colour map of one plane of the grid: XY at the z level
        K, XZ at the y level K or YZ at the x level K (levels count from 1;
        the default is the middle one), of B, Bx, By, Bz, the deviation
        (B-Bc)/Bc in % (dev) or the angle Fi, with the coils' outlines and,
        for B and dev, the lines where |(B-Bc)/Bc| is 0.1 %, 1 % and 5 %.
        The picture is PNG, or SVG for a name ending in .svg; 1000x760 unless
        --size is given. --scale fixes the colour scale's range.

stats   Loads and calculates DATA.csv like calc and prints the uniformity
        figures of the whole grid: the number of points, Bc, the minimum and
        maximum of B, (Bmax-Bmin)/Bc and the share of points whose
        |(B-Bc)/Bc| is at most 0.1 %, 1 % and 5 %.
)";

namespace {

// 2 is for a wrong command line, 3 for data or a calculation refused with a status, 4 for any
// other exception and for a picture that could not be saved.
constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;
constexpr int kExitError = 4;

// Derives from runtime_error, so a handler for it must stand before the one for std::exception;
// otherwise a wrong option would end with status 4 and not 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Serves both commands; for stats the map fields keep their defaults. The separator and the level
// are optional because their defaults depend on the locale and on the calculated grid, which are
// not known while parsing.
struct PlotOptions {
  bool help = false;
  std::string dataFile;
  bool tesla = false;
  std::optional<std::string> decimalSeparator;
  PlotPlane plane = PlotPlane::XY;
  std::optional<std::int32_t> level;
  PlotQuantity quantity = PlotQuantity::B;
  std::string output;
  int width = 1000, height = 760;
  bool fixedScale = false;
  double scaleLow = 0, scaleHigh = 0;
  bool contours = true;
};

bool IsOption(const std::string& token) {
  // A lone - counts as a file name, not as an option.
  if (token.size() < 2 || token[0] != '-') return false;
  const char c = token[1];
  return !((c >= '0' && c <= '9') || c == '.' || c == ',');  // -0.5 is a value
}

double ParseNumber(const std::string& text, const std::string& what) {
  std::string s = text;
  // Accepts a decimal comma as well as a point: 0,5 is read as 0.5. The message below still quotes
  // the text as it was typed.
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  // The whole text must be used up: 5mm stops at the first m and is refused.
  if (s.empty() || end != s.c_str() + s.size())
    throw UsageError(what + ": '" + text + "' is not a number");
  return value;
}

// Walks the words once, with i shared between the loop and the value() lambda. The checks for the
// data file and -o follow the loop, so options may stand before or after the file name.
PlotOptions Parse(const std::vector<std::string>& args, bool map) {
  PlotOptions o;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A copy, because an inline value is cut off it below, while args[i] keeps the full word for
    // the message about an unknown option.
    std::string token = args[i];
    if (!IsOption(token)) {
      positional.push_back(token);
      continue;
    }
    if (token == "-h" || token == "--help") {
      o.help = true;
      // Returns at once, so help needs neither a data file nor -o; a wrong option standing before
      // it is still reported.
      return o;
    }
    std::optional<std::string> inlineValue;
    // Splits only words that begin with two dashes: --level=3 becomes --level with the value 3,
    // while -o=x stays whole and is unknown.
    if (const auto eq = token.find('='); token.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = token.substr(eq + 1);
      token.erase(eq);
    }
    // Gives the inline value or else takes the next word, moving i past it so that the loop does
    // not read it again; call it once per option. The word taken is not tested with IsOption, so
    // --scale -1:1 works.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(token + " needs a value");
      return args[++i];
    };
    if (token == "--unit") {
      const std::string unit = value();
      if (unit != "gauss" && unit != "tesla")
        throw UsageError("--unit takes gauss or tesla, not '" + unit + "'");
      o.tesla = unit == "tesla";
    } else if (token == "--decimal-separator") {
      const std::string separator = value();
      std::size_t characters = 0;
      // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
      // skipped. A two-byte character therefore counts as 1, the text ., as 2 and an empty text as
      // 0, and the last two are refused.
      for (unsigned char c : separator) characters += (c & 0xC0) != 0x80;
      if (characters != 1)
        throw UsageError("--decimal-separator takes one character, not '" + separator + "'");
      o.decimalSeparator = separator;
    } else if (map && token == "--plane") {
      const std::string plane = value();
      if (!ParsePlane(plane, o.plane))
        throw UsageError("--plane takes xy, xz or yz, not '" + plane + "'");
    } else if (map && token == "--quantity") {
      const std::string quantity = value();
      if (!ParseQuantity(quantity, o.quantity)) {
        throw UsageError("--quantity takes B, Bx, By, Bz, dev or Fi, not '" + quantity + "'");
      }
    } else if (map && token == "--level") {
      const std::string level = value();
      char* end = nullptr;
      const long k = std::strtol(level.c_str(), &end, 10);
      // *end refuses trailing characters, as in 3a, and the upper bound is the largest 32-bit
      // value, so that the cast below is exact. The grid's own limit is tested in RunMapCommand.
      if (level.empty() || *end != '\0' || k < 1 || k > 0x7fffffffL) {
        throw UsageError("--level takes a level number from 1, not '" + level + "'");
      }
      o.level = static_cast<std::int32_t>(k);
    } else if (map && (token == "-o" || token == "--output")) {
      o.output = value();
      if (o.output.empty()) throw UsageError("-o needs a file name");
    } else if (map && token == "--size") {
      const std::string size = value();
      const auto x = size.find('x');
      if (x == std::string::npos) throw UsageError("--size takes WxH, not '" + size + "'");
      o.width = static_cast<int>(ParseNumber(size.substr(0, x), "--size"));
      o.height = static_cast<int>(ParseNumber(size.substr(x + 1), "--size"));
      if (o.width < 200 || o.height < 150 || o.width > 10000 || o.height > 10000) {
        throw UsageError("--size: from 200x150 to 10000x10000");
      }
    } else if (map && token == "--scale") {
      const std::string scale = value();
      const auto colon = scale.find(':');
      if (colon == std::string::npos)
        throw UsageError("--scale takes LOW:HIGH, not '" + scale + "'");
      o.scaleLow = ParseNumber(scale.substr(0, colon), "--scale");
      o.scaleHigh = ParseNumber(scale.substr(colon + 1), "--scale");
      // The negated test also refuses equal ends and NaN.
      if (!(o.scaleHigh > o.scaleLow)) throw UsageError("--scale: HIGH must be above LOW");
      o.fixedScale = true;
    } else if (map && token == "--no-contours" && !inlineValue) {
      o.contours = false;
    } else {
      // Map options given to stats arrive here too, because their branches require map, and so
      // does --no-contours with an inline value. None of these paths has called value(), so
      // args[i] is still the option itself.
      throw UsageError("unknown option " + args[i]);
    }
  }
  const char* name = map ? "map" : "stats";
  if (positional.size() != 1) throw UsageError(std::string(name) + " takes one coil data file");
  o.dataFile = positional.front();
  if (map && o.output.empty()) throw UsageError("map needs -o FILE.png or -o FILE.svg");
  return o;
}

// Open of the data file and Calculate, as calc does, keeping every point's
// field. Nullopt (the status printed) when the calculation was refused.
std::optional<FieldPlotData> LoadAndCalculate(const PlotOptions& o, std::string& separator) {
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.decimalSeparator = o.decimalSeparator.value_or(LocaleDecimalSeparator());
  // Handed back through the parameter because the workspace ends with this function, while the
  // callers still format numbers afterwards.
  separator = ws.decimalSeparator;
  if (o.tesla) SwitchUnit(ws, true);
  const std::string data = AbsolutePath(o.dataFile);
  // Open of a missing name would quietly load nothing.
  struct stat st;
  if (::stat(data.c_str(), &st) != 0) ThrowInOut(errno, data);
  // stat succeeds on a folder, so this case has to raise its own error.
  if (S_ISDIR(st.st_mode)) ThrowInOut(EISDIR, data);
  OpenCommand(ws, data);
  // Only a bad format ends the run at this point; with another status the calculation is still
  // tried, and the test after it accepts nothing but kStatusReady.
  if (ws.eReady == kStatusBadFormat) {
    std::cerr << ws.eReady << '\n';
    return std::nullopt;
  }
  // The calculation borrows the vector through a plain pointer, and the result then shares its
  // ownership, so the samples outlive both the workspace and control.
  auto samples = std::make_shared<std::vector<FieldSample>>();
  RunControl control;
  control.samples = samples.get();
  CalculateCommand(ws, control);
  if (ws.eReady != kStatusReady) {
    std::cerr << ws.eReady << '\n';
    return std::nullopt;
  }
  return FieldPlotData({ws.coils, ws.calcRange, ws.tesla, samples});
}

// Wraps a command from parsing to exit status. The body receives checked options and returns the
// status itself; what it throws is reported here.
template <class Body>
int Guarded(const std::vector<std::string>& args, bool map, Body body) {
  PlotOptions options;
  // Two separate try blocks, because only parsing errors point to --help. A usage error from the
  // body, such as a level outside the grid, prints its message alone but also gives kExitUsage.
  try {
    options = Parse(args, map);
  } catch (const UsageError& e) {
    std::cerr << "zelmar-cli: " << e.what() << "\nTry 'zelmar-cli --help'.\n";
    return kExitUsage;
  }
  if (options.help) {
    std::cout << "Usage:" << kPlotHelpText;
    return kExitSuccess;
  }
  try {
    return body(options);
  } catch (const UsageError& e) {
    std::cerr << "zelmar-cli: " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitError;
  }
}

}  // namespace

int RunStatsCommand(const std::vector<std::string>& args) {
  return Guarded(args, false, [](const PlotOptions& o) {
    std::string separator;
    const std::optional<FieldPlotData> data = LoadAndCalculate(o, separator);
    // LoadAndCalculate has already printed the status, so nothing is added here.
    if (!data) return kExitRefused;
    for (const std::string& line :
         UniformityLines(ComputeUniformity(*data), data->Tesla(), separator)) {
      std::cout << line << '\n';
    }
    return kExitSuccess;
  });
}

// The level is tested after the calculation, which gives the number of levels, but before Qt is
// started, so a wrong level costs no start of the application.
int RunMapCommand(const std::vector<std::string>& args) {
  return Guarded(args, true, [](const PlotOptions& o) {
    // Names are made absolute first: Open moves the working directory.
    const QString output = QString::fromStdString(AbsolutePath(o.output));
    std::string separator;
    const std::optional<FieldPlotData> data = LoadAndCalculate(o, separator);
    if (!data) return kExitRefused;

    const PlotAxis normal = NormalAxis(o.plane);
    const std::int32_t count = data->Count(normal);
    // The middle level by integer division: 31 levels give 16, and 30 give 15.
    const std::int32_t level = o.level.value_or((count + 1) / 2);
    if (level > count) {
      throw UsageError(std::string("--level: the ") + AxisName(normal) +
                       " levels of the grid are 1 to " + std::to_string(count));
    }

    // Drawing text needs a Gui application; without a display it draws
    // offscreen.
    std::unique_ptr<QGuiApplication> app;
    if (QGuiApplication::instance() == nullptr) {
      if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      // Static, since QGuiApplication refers to argc and argv for as long as it exists.
      static int argc = 1;
      static char name[] = "zelmar-cli";
      static char* argv[] = {name, nullptr};
      // Standard error carries the tool's own messages only.
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
      });
      app = std::make_unique<QGuiApplication>(argc, argv);
      // Follows the construction, so that the drawing runs with the control set here.
      ResetFloatingPointControl();
    }
    ui::MapPicture picture =
        ui::MakeMapPicture(*data, o.plane, level, o.quantity, QString::fromStdString(separator));
    // The lines are removed from the finished picture, so the rest of it is the same with and
    // without --no-contours.
    if (!o.contours) picture.contours.clear();
    picture.fixedScale = o.fixedScale;
    // Both ends are 0 unless --scale was given, in which case fixedScale is true as well.
    picture.scaleLow = o.scaleLow;
    picture.scaleHigh = o.scaleHigh;
    QString error;
    if (!ui::SaveMapPicture(picture, output, QSize(o.width, o.height), &error)) {
      std::cerr << error.toStdString() << '\n';
      return kExitError;
    }
    return kExitSuccess;
  });
}

}  // namespace zelmar::cli
