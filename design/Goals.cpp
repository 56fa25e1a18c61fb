// Looking up the table of goals by goal and by word.
#include "design/Goals.h"

#include <stdexcept>

namespace zelmar::design {

namespace {

const GoalEntry* Find(const char* GoalEntry::*word, std::string_view text) {
  for (const GoalEntry& g : kGoals)
    if (text == g.*word) return &g;
  return nullptr;
}

}  // namespace

const GoalEntry& GoalOf(Goal goal) {
  for (const GoalEntry& g : kGoals)
    if (g.goal == goal) return g;
  throw std::invalid_argument("a design goal without a line in the table of goals");
}

const GoalEntry* GoalByOption(std::string_view word) { return Find(&GoalEntry::option, word); }

const GoalEntry* GoalByPythonName(std::string_view word) { return Find(&GoalEntry::pythonName, word); }

}  // namespace zelmar::design
