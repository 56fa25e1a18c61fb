// The table of design goals that every front end reads: its words and texts
// tell the goals apart, each word gives back its goal, and any other word
// is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "design/DesignTexts.h"
#include "design/Goals.h"

namespace zelmar::design {
namespace {

TEST(Goals, EveryGoalHasItsOwnWordsAndTexts) {
  const char* GoalEntry::*texts[] = {&GoalEntry::option, &GoalEntry::pythonName, &GoalEntry::label,
                                     &GoalEntry::reportName, &GoalEntry::help};
  for (const char* GoalEntry::*text : texts) {
    std::set<std::string> seen;
    for (const GoalEntry& g : kGoals) {
      ASSERT_NE(g.*text, nullptr);
      EXPECT_STRNE(g.*text, "");
      EXPECT_TRUE(seen.insert(g.*text).second) << "twice: " << g.*text;
    }
  }
  for (const GoalEntry& g : kGoals) {
    const std::string help = g.help;
    for (std::size_t start = 0, end; start <= help.size(); start = end + 1) {
      end = std::min(help.find('\n', start), help.size());
      EXPECT_LE(end - start, std::size_t{kGoalHelpWidth}) << help.substr(start, end - start);
    }
  }
  std::set<Goal> goals;
  std::set<GoalDesign> designs;
  for (const GoalEntry& g : kGoals) {
    EXPECT_TRUE(goals.insert(g.goal).second) << g.option;
    EXPECT_TRUE(designs.insert(g.design).second) << g.option;
    EXPECT_EQ(&GoalOf(g.goal), &g) << g.option;
  }
}

TEST(Goals, EachWordGivesItsGoal) {
  for (const GoalEntry& g : kGoals) {
    SCOPED_TRACE(g.option);
    ASSERT_EQ(GoalByOption(g.option), &g);
    ASSERT_EQ(GoalByPythonName(g.pythonName), &g);
    DesignTexts t;
    t.goal = g.option;
    EXPECT_EQ(ProblemFromTexts(t).goal, g.goal);
  }
}

TEST(Goals, TheFirstIsTheDefaultOfEveryFrontEnd) {
  EXPECT_EQ(Problem{}.goal, kGoals[0].goal);
  EXPECT_EQ(DesignTexts{}.goal, kGoals[0].option);
}

TEST(Goals, AWordOutsideTheTableIsRefused) {
  // The batch tool's and Python's words are not each other's; neither
  // takes another case, a blank or a label.
  for (const char* word : {"", "flatter", "Flat", "flat ", " region", "flat_centre", "largest_region", "best",
                           "Плоский центр"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(GoalByOption(word), nullptr);
    DesignTexts t;
    t.goal = word;
    try {
      ProblemFromTexts(t);
      ADD_FAILURE() << "no error";
    } catch (const DesignInputError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Цель: flat, region, size, gradient или gradient-region, а не '") + word + "'");
    }
  }
  for (const char* word : {"", "flat", "size", "Flat_centre", "uniform region", "largest"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(GoalByPythonName(word), nullptr);
  }
}

TEST(Goals, AGoalOutsideTheTableIsNoEntry) {
  EXPECT_THROW(GoalOf(static_cast<Goal>(99)), std::invalid_argument);
}

}  // namespace
}  // namespace zelmar::design
