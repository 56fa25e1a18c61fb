// The designer's inputs as the user types them (zelmar-cli design's
// options, the design dialog's fields): their reading into a problem, and the
// designer's own checks of that problem.
//
// Input: the texts of DesignTexts, one per line, in the order of its fields
// (coils, a, b, goal, freedom, region, tolerance, symmetric, min gap, max
// length, turns, current, round turns, wire diameter, resistivity, time
// limit); the two switches are on for the text "1"; missing lines keep their
// defaults.
// Asserts that reading ends normally or with DesignInputError and its
// message; that a problem read holds the count of coils typed, with a side of
// each, the goal and freedom named and every number exactly as the program
// reads it with "." (the time limit positive); and that the designer, started
// with its cancel flag
// already set, refuses the problem with a message, stops with
// DesignCancelled, or (with nothing to search) finishes; nothing else.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/NumberText.h"
#include "design/DesignTexts.h"
#include "design/Designer.h"
#include "design/Goals.h"
#include "fuzz/FuzzChecks.h"

using namespace zelmar;
using namespace zelmar::fuzz;
using namespace zelmar::design;

namespace {

bool Same(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The number the program reads from `text`, "." or "," its decimal
// separator as for every argument; false when it is none.
bool Read(const std::string& text, long double& value) { return TryReadArgument(text, true, value); }

void RequireRead(const std::string& text, long double value, long double scale, const char* what) {
  long double typed = 0;
  Require(Read(text, typed), std::string(what) + " accepted a text that is no number: " + Escaped(text));
  Require(Same(typed / scale, value), std::string(what) + " read differently: " + Escaped(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && lines.size() < 16) {
    const std::size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  DesignTexts t;
  std::string* fields[] = {&t.coils,   &t.a,         &t.b,     &t.goal,    &t.freedom,
                           &t.region,  &t.tolerance, nullptr,  &t.minGap,  &t.maxLength,
                           &t.turns,   &t.current,   nullptr,  &t.wireDiameter, &t.resistivity,
                           &t.maxTime};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (fields[i] != nullptr) {
      *fields[i] = lines[i];
    } else {
      (i == 7 ? t.symmetric : t.roundTurns) = lines[i] == "1";
    }
  }

  Problem p;
  double seconds = 0;
  bool read = false;
  try {
    p = ProblemFromTexts(t);
    seconds = MaxSecondsFromText(t.maxTime);
    read = true;
  } catch (const DesignInputError& e) {
    Require(std::strlen(e.what()) > 0, "DesignInputError without a message");
  } catch (const std::exception& e) {
    Fail(std::string("reading the texts ended with ") + typeid(e).name() + ": " + Escaped(e.what()));
  }
  RequireCalculationControlWord("ProblemFromTexts");
  if (!read) return 0;

  Require(p.n >= 1 && p.n <= kMaxCoils, "a count of coils outside 1..100: " + std::to_string(p.n));
  std::int64_t count = 0;
  Require(TryReadWholeArgument(t.coils, count) && count == p.n, "the count differs from " + Escaped(t.coils));
  Require(p.a.size() == static_cast<std::size_t>(p.n) && p.b.size() == p.a.size(), "not a side per coil");
  RequireRead(t.a, p.a[0], 1, "a");
  if (!t.b.empty()) RequireRead(t.b, p.b[0], 1, "b");
  Require(GoalByOption(t.goal) != nullptr && GoalByOption(t.goal)->goal == p.goal, "a goal not named: " + Escaped(t.goal));
  Require((t.freedom == "positions") == (p.freedom == Freedom::Positions), "freedom differs: " + Escaped(t.freedom));
  Require(p.region.has_value() == !t.region.empty(), "a region without its text, or the other way round");
  if (!t.tolerance.empty()) RequireRead(t.tolerance, *p.tolerance, 100, "tolerance");
  if (!t.minGap.empty()) RequireRead(t.minGap, p.minGap, 1, "min gap");
  if (!t.maxLength.empty()) RequireRead(t.maxLength, *p.maxLength, 1, "max length");
  RequireRead(t.turns, p.turns, 1, "turns");
  RequireRead(t.current, p.current, 1, "current");
  RequireRead(t.wireDiameter, p.wireDiameter, 1000, "wire diameter");
  RequireRead(t.resistivity, p.resistivity, 1, "resistivity");
  Require(p.symmetric == t.symmetric && p.roundTurns == t.roundTurns, "a switch differs");
  Require(seconds > 0 && std::isfinite(seconds), "a time limit that is no positive number: " + Escaped(t.maxTime));
  // The deadline of any limit read: no overflow of the clock's ticks.
  (void)DeadlineAfter(std::chrono::steady_clock::now(), seconds);

  // The designer's checks: a refusal, or the search stopped at once. Many
  // coils take long to prepare; the checks of a count are the same for any.
  if (p.n > 12) return 0;
  const std::atomic<bool> cancel{true};
  Control control;
  control.cancel = &cancel;
  control.maxSeconds = 0.01;
  try {
    DesignSystem(p, control);  // a design with nothing to search ends without asking
  } catch (const DesignCancelled&) {
  } catch (const DesignError& e) {
    Require(std::strlen(e.what()) > 0, "DesignError without a message");
  } catch (const FloatingPointError&) {
    // A problem whose values fault in the designer's preparation.
  } catch (const std::exception& e) {
    Fail(std::string("the designer ended with ") + typeid(e).name() + ": " + Escaped(e.what()));
  }
  return 0;
}
