// The manual page of zelmar-cli (packaging/zelmar-cli.1), written once, stays
// in step with the help: every command and option the help names is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

bool Lower(char c) { return c >= 'a' && c <= 'z'; }

// The options the help names ("-o", "--unit": a dash after a space, a line
// start or "[") and its commands ("zelmar-cli calc ...").
std::set<std::string> NamesIn(const std::string& help) {
  std::set<std::string> names;
  auto at = [&help](std::size_t i) { return i < help.size() ? help[i] : '\0'; };
  for (std::size_t i = 0; i < help.size(); ++i) {
    const bool start = i == 0 || at(i - 1) == ' ' || at(i - 1) == '\n' || at(i - 1) == '[';
    if (help[i] != '-' || !start) continue;
    if (Lower(at(i + 1))) {
      names.insert(help.substr(i, 2));
    } else if (at(i + 1) == '-' && Lower(at(i + 2))) {
      std::size_t end = i + 2;
      while (Lower(at(end)) || at(end) == '-') ++end;
      names.insert(help.substr(i, end - i));
    }
  }
  const std::string program = "zelmar-cli ";
  for (std::size_t i = help.find(program); i != std::string::npos; i = help.find(program, i + 1)) {
    std::size_t end = i + program.size();
    while (Lower(at(end))) ++end;
    if (end > i + program.size() && at(end) == ' ') names.insert(help.substr(i + program.size(), end - i - program.size()));
  }
  return names;
}

TEST(ManPage, NamesEveryCommandAndOptionOfTheHelp) {
  const test::ProgramRun help = test::RunProgram(ZELMAR_CLI_PATH, {"--help"}, ".");
  ASSERT_EQ(help.status, 0);
  std::string page = test::ReadBytes(ZELMAR_SOURCE_DIR "/packaging/zelmar-cli.1");
  for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");

  const std::set<std::string> names = NamesIn(help.out);
  EXPECT_TRUE(names.contains("--decimal-separator") && names.contains("-o") && names.contains("design"))
      << "the help was not read";
  EXPECT_TRUE(names.contains("--unit") && names.contains("calc")) << "the help was not read";
  for (const std::string& name : names) EXPECT_NE(page.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace zelmar
