// The designer's inputs as the user types them (the batch tool's options,
// the dialog's fields) and their conversion into a Problem.
#pragma once

#include <string>

#include "design/Designer.h"
#include "design/Goals.h"

namespace zelmar::design {

// A text that is not a value of its input: the message names the input.
class DesignInputError : public DesignError {
 public:
  using DesignError::DesignError;
};

// Numbers with a decimal point; empty optional texts take their defaults.
// The defaults design the classic four-coil system: four square coils of
// side 1 m, positions and currents free, symmetric, a flat centre.
struct DesignTexts {
  std::string coils = "4";                // n, 1..100
  std::string a = "1";                    // m
  std::string b;                          // m; empty: b = a
  std::string goal = kGoals[0].option;    // a goal's batch-tool word (design/Goals.h)
  std::string freedom = "positions,currents";  // positions | positions,currents
  std::string region;                     // box:HX,HY,HZ | sphere:R; empty: 0.2a x 0.2b x 0.2a
  std::string tolerance;                  // percent; empty: none
  bool symmetric = true;
  std::string minGap;                     // m; empty: 0
  std::string maxLength;                  // m; empty: 2 * the largest side
  std::string turns = "1";
  std::string current = "1";              // A
  bool roundTurns = false;
  std::string wireDiameter = "1";         // mm
  std::string resistivity = "1.67E-8";    // ohm*m
  std::string maxTime;                    // s; empty: kDefaultMaxSeconds
};

// Throws DesignInputError for a text that is not a value of its input, and
// for turns and a current that no coil data file can carry into a
// calculation (zero, negative turns, beyond 10^±2000 for N, I or N·I). The
// other checks of the values (ranges, contradictions) are the designer's
// (DesignSystem).
Problem ProblemFromTexts(const DesignTexts& texts);

// The check of turns and current that ProblemFromTexts makes, for a front
// end that takes them as numbers: DesignInputError naming them by the texts.
void RefuseUnwritableCoilValues(long double turns, long double current, const std::string& turnsText,
                                const std::string& currentText);

// The search's time limit in seconds from its text (empty: the default).
// Throws DesignInputError.
double MaxSecondsFromText(const std::string& text);

// "box:HX,HY,HZ" or "sphere:R", the values in metres with a decimal point.
// Throws DesignInputError.
Region ParseRegion(const std::string& text);

}  // namespace zelmar::design
