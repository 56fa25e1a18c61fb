/*
 * Turns the argument list into an Options value, or throws UsageError, and holds the help texts.
 * One pass from left to right takes the first plain token as the command, collects the other plain
 * tokens and applies options as they come. The command is checked against its arguments only after
 * the pass, so options may stand before or after it. A help option ends the parsing at once.
 * Coordinates and the file name are passed on as text, without being read or opened here.
 */
#include "cli/CommandLine.h"

namespace zelmar::cli {

const char* const kHelpText = R"(Usage:
  zelmar-cli calc DATA.csv [--unit gauss|tesla] [--comma] [--results PATH]
                           [--decimal-separator C]
  zelmar-cli point DATA.csv X Y Z [--unit gauss|tesla] [--decimal-separator C]
  zelmar-cli --help

Computes the static magnetic field of the coaxial rectangular coils of a
Zelmar coil data file, exactly as the desktop program does.

calc    Loads DATA.csv and its range file DATA_Range.csv from the same folder,
        as the program's Open command does (without a range file the range is
        0 to 0 by 0.1 along each axis), calculates as the Calculate button
        does, and writes the results file as the Save command would:
        DATA_Results.csv beside DATA.csv, or PATH. An existing results file is
        replaced only when the new one is complete. As in the program, the
        file holds at most the first 10000 points of the grid.

point   Loads DATA.csv like calc and prints Bx, By, Bz, B and Fi at the point
        (X, Y, Z), in metres, in the 15-digit general form, one per line:
        "Bx, Гс = <value>" and so on. The coil values are checked as by
        Calculate, and the point must not lie on a side of a coil. The range
        file is read, and its fields must be numbers, but its grid is unused.
)";

// Starts with a newline, so a blank line separates it from the command descriptions when it is
// printed after them.
const char* const kHelpOptionsText = R"(
Options:
  --unit gauss|tesla        unit of the field values (default gauss)
  --comma                   write the results file with "," in place of "."
                            (the save dialog's "с запятой" format)
  --results PATH            where calc writes the results file
  --decimal-separator C     decimal separator for reading and writing numbers
                            (default: the one of the user's locale, "." when
                            the locale has none); files written with the
                            other separator are converted when read
  -h, --help                show this text

Exit status:
  0  success
  2  the command line is wrong
  3  the calculation was refused: the reason (for example "Введите D > 0",
     "Нет входных данных для расчета" or "Неправильный формат файла" for a
     data or range file whose header is wrong) is printed on standard error
  4  an error: its message (for example "Invalid floating point operation",
     "'abc' is not a valid floating point value", "File not found", or
     "Расчет прерван" when Ctrl+C stopped the calculation) is printed on
     standard error

On status 3 or 4 no results file is written and an existing one is left as it
was. Standard error shows a progress bar during a long calculation when it is
a terminal, and nothing else except these messages.
)";

namespace {

// A token that reads as a negative or signed number is a value, not an option.
bool LooksLikeNumber(const std::string& token) {
  // Only the first two characters are looked at: "-0.5", "-.5" and "+3" count as values, "-h" and
  // "-inf" do not. The length test comes first because a lone "-" has no second character.
  if (token.size() < 2 || (token[0] != '-' && token[0] != '+')) return false;
  const char c = token[1];
  return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which for valid text is the
// number of code points. The two bytes D9 AB of the Arabic decimal separator count as one.
std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

// Repeated options are accepted and the last one wins. On an error the exception leaves no partly
// filled Options behind.
Options ParseCommandLine(const std::vector<std::string>& args) {
  Options options;
  if (args.empty()) throw UsageError("no command given");

  std::vector<std::string> positional;
  bool optionsEnded = false;
  std::optional<std::string> command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A copy, because the "--name=value" form is cut down to the name below, while the message
    // about an unknown option still quotes args[i] in full.
    std::string token = args[i];
    // Negative coordinates have to pass here, or "point f.csv -0.1 0 0" would fail on an unknown
    // option. After "--" every token is plain, even one that looks like an option.
    if (optionsEnded || token.empty() || token[0] != '-' || token == "-" || LooksLikeNumber(token)) {
      if (!command) {
        command = token;
      } else {
        positional.push_back(token);
      }
      continue;
    }
    if (token == "--") {
      optionsEnded = true;
      continue;
    }
    // Tokens after the help option are not examined, but an error in an earlier one has already
    // been thrown.
    if (token == "-h" || token == "--help") {
      options.command = Command::Help;
      return options;
    }
    std::optional<std::string> inlineValue;
    // Splits at the first "=", so "--results=a=b" gives the value "a=b" and "--results=" gives an
    // empty one.
    if (const auto eq = token.find('='); token.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = token.substr(eq + 1);
      token.erase(eq);
    }
    // Without an inline value it takes the next token, whatever it looks like, and moves i past it
    // so that the loop does not read it again. Call it once per option, since a second call would
    // take another token.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(token + " needs a value");
      return args[++i];
    };
    if (token == "--unit") {
      const std::string unit = value();
      if (unit == "tesla") {
        options.tesla = true;
      } else if (unit == "gauss") {
        options.tesla = false;
      } else {
        throw UsageError("--unit takes gauss or tesla, not '" + unit + "'");
      }
    } else if (token == "--comma" && !inlineValue) {
      options.comma = true;
    } else if (token == "--results") {
      options.resultsPath = value();
      if (options.resultsPath->empty()) throw UsageError("--results needs a file name");
    } else if (token == "--decimal-separator") {
      const std::string separator = value();
      // Characters are counted, not bytes, so that a separator outside ASCII is accepted. An empty
      // value counts as 0 and is refused too.
      if (Utf8Length(separator) != 1) {
        throw UsageError("--decimal-separator takes one character, not '" + separator + "'");
      }
      options.decimalSeparator = separator;
    } else {
      throw UsageError("unknown option " + args[i]);
    }
  }

  // Reached when the arguments were only options, for example "--comma" alone.
  if (!command) throw UsageError("no command given");
  if (*command == "calc") {
    options.command = Command::Calc;
    // The exact count also guarantees that positional.front() below has an element; the count for
    // point does the same.
    if (positional.size() != 1) throw UsageError("calc takes one coil data file");
  } else if (*command == "point") {
    options.command = Command::Point;
    if (positional.size() != 4) throw UsageError("point takes a coil data file and X Y Z");
    if (options.comma || options.resultsPath) {
      throw UsageError("--comma and --results belong to calc");
    }
    // Skips the data file and keeps X, Y and Z as the user typed them.
    options.point.assign(positional.begin() + 1, positional.end());
  } else {
    throw UsageError("unknown command '" + *command + "'");
  }
  options.dataFile = positional.front();
  return options;
}

}  // namespace zelmar::cli
