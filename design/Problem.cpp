// The few functions of the designer's records: a region scaled, the equal
// coils' problem and the deadline of a time limit.
#include "design/Problem.h"

#include <algorithm>

namespace zelmar::design {

using Clock = std::chrono::steady_clock;

Region Region::Scaled(long double s) const {
  Region r = *this;
  r.hx *= s;
  r.hy *= s;
  r.hz *= s;
  r.r *= s;
  return r;
}

Problem EqualCoils(int n, long double a, long double b, Goal goal, Freedom freedom) {
  Problem p;
  p.n = n;
  p.a.assign(static_cast<std::size_t>(std::max(n, 0)), a);
  p.b.assign(static_cast<std::size_t>(std::max(n, 0)), b);
  p.goal = goal;
  p.freedom = freedom;
  return p;
}

Clock::time_point DeadlineAfter(Clock::time_point start, double seconds) {
  if (!(seconds > 0)) return start;
  // A limit beyond what the clock can hold is no limit: the conversion to
  // the clock's integer ticks, and the sum, would overflow.
  const double room = std::chrono::duration<double>(Clock::time_point::max() - start).count();
  if (!(seconds < room)) return Clock::time_point::max();
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace zelmar::design
