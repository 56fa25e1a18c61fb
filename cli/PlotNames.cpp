/*
 * Turns command-line words into the enum values for quantity, plane and deviation reference. Each
 * parser lowers its text once, compares it with the known names and writes the output argument
 * only on a match, so a caller's default survives a false return.
 */
#include "cli/PlotNames.h"

#include <cctype>
#include <utility>

#include "plots/Captions.h"

namespace zelmar::cli {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for the negative values a
// plain char may hold for non-ASCII bytes.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ParseQuantity(const std::string& text, PlotQuantity& quantity) {
  const std::string name = Lower(text);
  static const std::pair<const char*, PlotQuantity> kNames[] = {
      {"b", PlotQuantity::B},   {"bx", PlotQuantity::Bx},         {"by", PlotQuantity::By},
      {"bz", PlotQuantity::Bz}, {"dev", PlotQuantity::Deviation}, {"fi", PlotQuantity::Fi}};
  for (const auto& [n, q] : kNames) {
    if (name == n) {
      quantity = q;
      return true;
    }
  }
  return false;
}

bool ParsePlane(const std::string& text, PlotPlane& plane) {
  const std::string name = Lower(text);
  for (PlotPlane p : kPlotPlanes) {
    if (name == Lower(PlaneName(p))) {
      plane = p;
      return true;
    }
  }
  return false;
}

bool ParseReference(const std::string& text, DeviationReference& reference) {
  const std::string name = Lower(text);
  if (name == "mean") {
    reference = DeviationReference::Mean;
  } else if (name == "centre" || name == "center") {
    reference = DeviationReference::Centre;
  } else {
    return false;
  }
  return true;
}

}  // namespace zelmar::cli
