// The design goals, one line each: the goal, its word in the batch tool
// (zelmar-cli design --goal) and in Python (zelmar.design(goal=...)), its
// choice in the dialog, its name in the report, its lines in the batch
// tool's help, and the design that DesignSystem runs for it. Every front end
// reads this table, so a word that is not in it is refused everywhere; a new
// goal is a value of Goal, one line here and its design function.
#pragma once

#include <string_view>

#include "design/Problem.h"

namespace zelmar::design {

// The design of one goal: DesignSystem (design/Designer.h) calls it after
// checking the problem.
using GoalDesign = Design (*)(const Problem& problem, const Control& control);

// The flat goals (design/FlatCentre.cpp).
Design DesignFlatCentre(const Problem& problem, const Control& control);
Design DesignFlatGradient(const Problem& problem, const Control& control);
// The region goals (design/RegionSearch.cpp, design/LargestRegion.cpp).
Design DesignUniformRegion(const Problem& problem, const Control& control);
Design DesignGradientRegion(const Problem& problem, const Control& control);
Design DesignLargestRegion(const Problem& problem, const Control& control);

// The help's goal lines start in column 23 of its 79.
inline constexpr int kGoalHelpWidth = 57;

struct GoalEntry {
  Goal goal;
  const char* option;      // the batch tool's word
  const char* pythonName;  // the Python module's word
  const char* label;       // the dialog's choice (UTF-8)
  const char* reportName;  // the report's "цель: ..." and the designer's messages (UTF-8)
  const char* help;        // the batch tool's help: lines of kGoalHelpWidth characters at most
  // The region given is a shape that the design scales to the largest
  // within the tolerance: the goal needs a tolerance, the shape may reach
  // beyond the coils, and the report gives the factor.
  bool scalesRegion;
  // A gradient goal: the lower half's currents reversed, G reported.
  bool gradient;
  GoalDesign design;
};

// In the order of the dialog's list; the first is every front end's default.
inline constexpr GoalEntry kGoals[] = {
    {Goal::FlatCentre, "flat", "flat_centre", "Плоский центр", "плоский центр",
     "(default) as many even derivatives of Bz at the centre\n"
     "vanish as there are free parameters: the square\n"
     "Helmholtz pair, the three- and four-coil systems",
     false, false, DesignFlatCentre},
    {Goal::UniformRegion, "region", "uniform_region", "Однородная область", "однородная область",
     "the largest |B - B0|/|B0| over the region is smallest", false, false, DesignUniformRegion},
    {Goal::LargestRegion, "size", "largest_region", "Наибольшая область", "наибольшая область",
     "the region, scaled, is the largest the tolerance allows", true, false, DesignLargestRegion},
    {Goal::FlatGradient, "gradient", "flat_gradient", "Плоский градиент", "плоский градиент",
     "coils in opposition (the lower half's currents\n"
     "reversed): as many odd derivatives of Bz beyond the\n"
     "first vanish as there are free parameters (the square\n"
     "Maxwell-type pair: half spacing 0.4729 A)",
     false, true, DesignFlatGradient},
    {Goal::GradientRegion, "gradient-region", "gradient_region", "Однородный градиент",
     "однородный градиент",
     "coils in opposition; the largest |dBz/dz - G|/|G| over\n"
     "the region is smallest, G the gradient at the centre",
     false, true, DesignGradientRegion},
};

// The entry of a goal. Throws std::invalid_argument for a value not in the
// table.
const GoalEntry& GoalOf(Goal goal);

// The entry whose batch-tool word, or Python word, is `word` exactly;
// nullptr for any other word.
const GoalEntry* GoalByOption(std::string_view word);
const GoalEntry* GoalByPythonName(std::string_view word);

}  // namespace zelmar::design
