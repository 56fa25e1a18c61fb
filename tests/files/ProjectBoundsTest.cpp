// The project file's bounds and round trip: a text too deep, too long or too
// large is refused with its line before the TOML library reads it (in a
// thread whose stack is small, as a Python thread's may be); what Save writes
// reads back byte for byte, and what could not is refused before any file is
// written.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cfloat>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <string>

#include "files/Batch.h"
#include "files/Encoding.h"
#include "files/ThreeAxisProject.h"
#include "session/ThreeAxis.h"
#include "support/Checks.h"
#include "support/Files.h"
#include "support/Workspaces.h"

namespace zelmar {
namespace {

// Runs `run` on a thread with a stack of `bytes` (std::thread cannot set
// one) and hands back what it threw.
void RunOnStack(std::size_t bytes, const std::function<void()>& run) {
  struct Job {
    const std::function<void()>* run;
    std::exception_ptr thrown;
  } job{&run, nullptr};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  const auto body = [](void* data) -> void* {
    auto* j = static_cast<Job*>(data);
    try {
      (*j->run)();
    } catch (...) {
      j->thrown = std::current_exception();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &job), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  if (job.thrown) std::rethrow_exception(job.thrown);
}

std::string Repeated(const std::string& part, int count, const std::string& separator) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? separator : "") + part;
  return text;
}

// `open` n times, `middle`, `close` n times.
std::string Nested(const std::string& open, int n, const std::string& middle, const std::string& close) {
  std::string text;
  for (int i = 0; i < n; ++i) text += open;
  text += middle;
  for (int i = 0; i < n; ++i) text += close;
  return text;
}

struct Bound {
  std::string name;
  std::string text;
  std::string refusal;  // after "Файл проекта <path>: "
};

class ProjectBound : public ::testing::TestWithParam<Bound> {};

constexpr std::size_t kSmallStack = 256 << 10;
const std::string kTooDeep = "вложенность глубже 32 уровней";

// At the bound the text reaches toml++ (and is refused for what it holds);
// one level more is refused before, naming the line.
TEST_P(ProjectBound, IsRefusedWithItsLineOnASmallStack) {
  test::TempFolder folder;
  test::WriteBytes(folder / "p.toml", GetParam().text);
  std::string message;
  RunOnStack(kSmallStack, [&] { message = test::MessageOf<Refused>([&] { ReadThreeAxisProject(folder / "p.toml"); }); });
  EXPECT_EQ(message, "Файл проекта " + (folder / "p.toml") + ": " + GetParam().refusal);
}

const std::string kSets = "[x]\ncoils = \"a.csv\"\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectBound,
    ::testing::Values(
        // The input that overflowed the stack: a header of 5000 and of 31000 parts.
        Bound{"header_of_5000_parts", "[" + Repeated("q", 5000, ".") + "]\n", "строка 1: " + kTooDeep},
        Bound{"header_of_31000_parts_on_line_3", "# deep\n\n[" + Repeated("q", 31000, ".") + "]\n",
              "строка 3: " + kTooDeep},
        // A header's part counts twice (it may be an array of tables).
        Bound{"header_of_16_parts", "[" + Repeated("q", 16, ".") + "]\n", "неизвестный ключ q"},
        Bound{"header_of_17_parts", "[" + Repeated("q", 17, " . ") + "]\n", "строка 1: " + kTooDeep},
        Bound{"array_header_of_15_parts", "[[" + Repeated("q", 15, ".") + "]]\n", "неизвестный ключ q"},
        Bound{"array_header_of_16_parts", "[[" + Repeated("q", 16, ".") + "]]\n", "строка 1: " + kTooDeep},
        Bound{"dotted_key_of_32_parts", Repeated("q", 32, ".") + " = 1\n", "неизвестный ключ q"},
        Bound{"dotted_key_of_33_parts", Repeated("q", 33, ".") + " = 1\n", "строка 1: " + kTooDeep},
        Bound{"dotted_key_of_30_parts_in_a_table", "[x]\n" + Repeated("q", 30, ".") + " = 1\n",
              "неизвестный ключ x.q"},
        Bound{"dotted_key_of_31_parts_in_a_table", "[x]\n" + Repeated("q", 31, ".") + " = 1\n",
              "строка 2: " + kTooDeep},
        Bound{"quoted_dotted_key", Repeated("'q'", 33, ".") + " = 1\n", "строка 1: " + kTooDeep},
        Bound{"31_nested_arrays", "a = " + Nested("[", 31, "1", "]") + "\n", "неизвестный ключ a"},
        Bound{"32_nested_arrays", "a = " + Nested("[", 32, "1", "]") + "\n", "строка 1: " + kTooDeep},
        Bound{"arrays_over_lines", "a = [\n 1,\n" + Nested("[", 32, "", "]") + "]\n", "строка 3: " + kTooDeep},
        Bound{"31_nested_inline_tables", "a = " + Nested("{b = ", 31, "1", "}") + "\n", "неизвестный ключ a"},
        Bound{"32_nested_inline_tables", "a = " + Nested("{b = ", 32, "1", "}") + "\n", "строка 1: " + kTooDeep},
        Bound{"30_arrays_with_empty_inline_tables", "a = " + Nested("[{}, ", 30, "1", "]") + "\n", "неизвестный ключ a"},
        Bound{"31_arrays_with_empty_inline_tables", "a = " + Nested("[{}, ", 31, "1", "]") + "\n", "строка 1: " + kTooDeep},
        Bound{"dotted_keys_in_inline_tables", "a = " + Nested("{b.b = ", 16, "1", "}") + "\n",
              "строка 1: " + kTooDeep},
        // Dots and brackets in strings and comments build nothing.
        Bound{"dots_in_strings_and_comments",
              "range = \"\"\"" + Repeated("[q", 100, ".") + "\\\"\"\"\"\"\" # " + Repeated("[q", 100, ".") + "\n'" +
                  Repeated("q", 100, ".") + "' = '''\n" + Repeated("[{", 100, ".") + "\n'''\n" + kSets,
              "неизвестный ключ " + Repeated("q", 100, ".")},
        Bound{"deep_after_strings", "a = 'x.x[' # [x.x\nb = \"\"\"\n]]\"\"\"\n" + Repeated("q", 33, ".") + " = 1\n",
              "строка 4: " + kTooDeep},
        // A line or a file longer than any project.
        Bound{"line_longer_than_64_kib", "[x]\n#" + std::string(65536, 'x') + "\n", "строка 2: строка длиннее 65536 байт"},
        Bound{"line_of_64_kib", "[x]\n#" + std::string(65535, 'x') + "\n", "в наборе [x] нет ключа coils"},
        Bound{"file_over_1_mib", Repeated("#" + std::string(60000, 'x'), 18, "\n"),
              "строка 18: файл длиннее 1048576 байт"}),
    [](const ::testing::TestParamInfo<Bound>& info) { return info.param.name; });


class ProjectName : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

// Every name in UTF-8 reads back byte for byte, whatever characters TOML
// writes with escapes or in another kind of string.
TEST_P(ProjectName, ReadsBackByteForByte) {
  const std::string& stem = GetParam().second;
  test::TempFolder folder;
  ThreeAxisWorkspace w = test::NestedCage();
  SaveThreeAxisProject(w, folder / (stem + ".toml"), SaveFormat::Point);
  const ThreeAxisProject project = ReadThreeAxisProject(folder / (stem + ".toml"));
  EXPECT_EQ(project.coils[0], stem + "_X.csv");
  EXPECT_EQ(project.coils[2], stem + "_Z.csv");
  EXPECT_EQ(project.range, stem + "_Range.csv");
  ThreeAxisWorkspace opened;
  InitialiseThreeAxis(opened);
  LoadThreeAxisProject(opened, folder / (stem + ".toml"));
  EXPECT_EQ(opened.Set(SetAxis::Y).sgInput.Cell(2, 1), "0.92");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectName,
    ::testing::Values(std::pair{"plain", std::string("cage")}, std::pair{"cyrillic", std::string("клетка")},
                      std::pair{"space", std::string("a b")}, std::pair{"apostrophe", std::string("it's")},
                      std::pair{"quotes", std::string("q\"\"\"x")}, std::pair{"triple_apostrophe", std::string("'''")},
                      std::pair{"backslash", std::string("back\\slash\\")}, std::pair{"tab", std::string("a\tb")},
                      std::pair{"leading_newline", std::string("\nx")}, std::pair{"cr_lf", std::string("a\r\nb")},
                      std::pair{"controls", std::string("\x01\x1f\x7f")}, std::pair{"emoji", std::string("😀")},
                      std::pair{"byte_order_mark", std::string("\xEF\xBB\xBFx")},
                      std::pair{"comment_and_brackets", std::string("#[x]=1")}),
    [](const auto& info) { return std::string(info.param.first); });

struct Unwritable {
  const char* name;
  std::string stem;
  long double scale;
  std::string refusal;  // after "Файл проекта <path>: "
};

class UnwritableProject : public ::testing::TestWithParam<Unwritable> {};

// A project that would not read back as it stands is refused before any of
// its five files is written.
TEST_P(UnwritableProject, IsRefusedBeforeAnyFileIsWritten) {
  const Unwritable& c = GetParam();
  test::TempFolder folder;
  ThreeAxisWorkspace w = test::NestedCage();
  w.scales[1] = c.scale;
  const std::string message =
      test::MessageOf<Refused>([&] { SaveThreeAxisProject(w, folder / (c.stem + ".toml"), SaveFormat::Point); });
  EXPECT_EQ(message, "Файл проекта " + ValidUtf8Text(folder / (c.stem + ".toml")) + ": " + c.refusal);
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

const std::string kNotUtf8 = " не в кодировке UTF-8: файл проекта TOML хранит имена только в UTF-8";

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableProject,
    ::testing::Values(
        Unwritable{"windows_1251_name", "\xEA\xEB", 1, "имя \\xEA\\xEB" + kNotUtf8},
        Unwritable{"cut_sequence", "a\xD0", 1, "имя a\\xD0" + kNotUtf8},
        Unwritable{"surrogate", "\xED\xA0\x80", 1, "имя \\xED\\xA0\\x80" + kNotUtf8},
        Unwritable{"overlong_slash", "\xC0\xAF", 1, "имя \\xC0\\xAF" + kNotUtf8},
        Unwritable{"beyond_u10ffff", "\xF4\x90\x80\x80", 1, "имя \\xF4\\x90\\x80\\x80" + kNotUtf8},
        Unwritable{"scale_beyond_float64", "cage", 1e4000L,
                   "ключ y.scale = 1e+4000: число вне диапазона float64 файла проекта"},
        Unwritable{"scale_rounding_to_0", "cage", -1e-4000L,
                   "ключ y.scale = -1e-4000: число вне диапазона float64 файла проекта"},
        Unwritable{"scale_below_the_least_subnormal", "cage", 2e-324L,
                   "ключ y.scale = 2e-324: число вне диапазона float64 файла проекта"},
        Unwritable{"scale_infinite", "cage", -std::numeric_limits<long double>::infinity(),
                   "ключ y.scale = -inf: число вне диапазона float64 файла проекта"},
        Unwritable{"scale_not_a_number", "cage", std::numeric_limits<long double>::quiet_NaN(),
                   "ключ y.scale = nan: число вне диапазона float64 файла проекта"}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

// The float64 range's ends are written and read back exactly.
TEST(ProjectScale, Float64sAtTheEndsOfTheRangeReadBackExactly) {
  for (const double scale : {DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -1e-310, -0.0, 1.0 / 3}) {
    test::TempFolder folder;
    ThreeAxisWorkspace w = test::NestedCage();
    w.scales[2] = scale;
    SaveThreeAxisProject(w, folder / "p.toml", SaveFormat::Point);
    const double read = ReadThreeAxisProject(folder / "p.toml").scales[2];
    EXPECT_EQ(read, scale) << scale;
    EXPECT_EQ(std::signbit(read), std::signbit(scale)) << scale;
  }
}

}  // namespace
}  // namespace zelmar
