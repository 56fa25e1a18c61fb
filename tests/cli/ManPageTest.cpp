// The manual page of zelmar-cli (packaging/zelmar-cli.1), written once, stays
// in step with the help: every command and option the help names is there.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

TEST(ManPage, NamesEveryCommandAndOptionOfTheHelp) {
  const test::ProgramRun help = test::RunProgram(ZELMAR_CLI_PATH, {"--help"}, ".");
  ASSERT_EQ(help.status, 0);
  std::string page = test::ReadBytes(ZELMAR_SOURCE_DIR "/packaging/zelmar-cli.1");
  for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");

  std::set<std::string> names;
  const std::regex option(R"((^|[\s\[])(-[a-z]|--[a-z][a-z-]*))");
  for (std::sregex_iterator m(help.out.begin(), help.out.end(), option), end; m != end; ++m) {
    names.insert((*m)[2]);
  }
  const std::regex command(R"(zelmar-cli ([a-z]+) )");
  for (std::sregex_iterator m(help.out.begin(), help.out.end(), command), end; m != end; ++m) {
    names.insert((*m)[1]);
  }
  EXPECT_TRUE(names.contains("--unit") && names.contains("calc")) << "the help was not read";
  for (const std::string& name : names) EXPECT_NE(page.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace zelmar
