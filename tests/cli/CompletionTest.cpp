// The bash completion of zelmar-cli (packaging/zelmar-cli.bash-completion),
// written by hand, stays in step with the command table and each command's
// parser: bash runs its completion function as it would on Tab, and what it
// offers is compared with the table, the parser's options and the words the
// options take.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/PlotNames.h"
#include "design/Goals.h"
#include "support/ChildProcess.h"

namespace zelmar {
namespace {

const std::string kScript = ZELMAR_SOURCE_DIR "/packaging/zelmar-cli.bash-completion";

// What the completion offers for the command line `words`, the last of them
// the word being completed.
std::set<std::string> Offered(const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& word : words) array += " '" + word + "'";
  const test::ProgramRun run = test::RunProgram(
      "/bin/bash",
      {"-c",
       "source \"$0\" && COMP_WORDS=(" + array + ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
           " && _zelmar_cli && printf '%s\\n' \"${COMPREPLY[@]}\"",
       kScript},
      ".");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::set<std::string> offered;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) offered.insert(line);
  }
  return offered;
}

TEST(Completion, IsAValidBashScript) {
  const test::ProgramRun run = test::RunProgram("/bin/bash", {"-n", kScript}, ".");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Completion, OffersEveryCommandOfTheTable) {
  std::set<std::string> commands;
  for (const cli::Command& command : cli::Commands()) commands.insert(command.name);
  EXPECT_EQ(Offered({"zelmar-cli", ""}), commands);
  EXPECT_EQ(Offered({"zelmar-cli", "--unit", "tesla", ""}), commands);
  EXPECT_EQ(Offered({"zelmar-cli", "-"}),
            (std::set<std::string>{"--help", "--version", "--unit", "--decimal-separator", "--lang"}));
}

// Each command's options as its parser defines them (the options it takes
// only to refuse them are hidden, and not offered), and the options every
// command takes.
TEST(Completion, OffersExactlyTheOptionsOfEachCommand) {
  for (const cli::Command& command : cli::Commands()) {
    CLI::App app;
    cli::SharedOptions shared;
    CLI::App* sub = app.add_subcommand(command.name);
    sub->set_help_flag();
    command.define(*sub, shared);
    std::set<std::string> options = {"--unit", "--decimal-separator", "--lang", "--help"};
    for (const CLI::Option* option : sub->get_options()) {
      if (option->get_group().empty()) continue;
      for (const std::string& name : option->get_snames()) options.insert("-" + name);
      for (const std::string& name : option->get_lnames()) options.insert("--" + name);
    }
    EXPECT_EQ(Offered({"zelmar-cli", command.name, "-"}), options) << command.name;
    EXPECT_EQ(Offered({"zelmar-cli", "--unit", "gauss", command.name, "data.csv", "-"}), options) << command.name;
  }
}

TEST(Completion, OffersTheWordsTheOptionsTake) {
  EXPECT_EQ(Offered({"zelmar-cli", "calc", "--unit", ""}), (std::set<std::string>{"gauss", "tesla"}));
  PlotQuantity quantity;
  for (const std::string& word : Offered({"zelmar-cli", "map", "--quantity", ""})) {
    EXPECT_TRUE(cli::ParseQuantity(word, quantity)) << word;
  }
  PlotPlane plane;
  for (const std::string& word : Offered({"zelmar-cli", "map", "--plane", ""})) {
    EXPECT_TRUE(cli::ParsePlane(word, plane)) << word;
  }
  DeviationReference reference;
  for (const std::string& word : Offered({"zelmar-cli", "stats", "--reference", ""})) {
    EXPECT_TRUE(cli::ParseReference(word, reference)) << word;
  }
  std::set<std::string> goals;
  for (const design::GoalEntry& goal : design::kGoals) goals.insert(goal.option);
  EXPECT_EQ(Offered({"zelmar-cli", "design", "--goal", ""}), goals);
  EXPECT_EQ(Offered({"zelmar-cli", "map", "--quantity", ""}).size(), 6u);
  EXPECT_EQ(Offered({"zelmar-cli", "map", "--plane", ""}).size(), 3u);
}

}  // namespace
}  // namespace zelmar
