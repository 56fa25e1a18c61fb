// A progress bar on standard error for long runs. It draws only when
// standard error is a terminal and the run has lasted a moment, so quick
// runs and redirected output see nothing.
#pragma once

#include <chrono>

namespace zelmar::cli {

class ProgressBar {
 public:
  ProgressBar();
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // fraction: 0..1 of the run done.
  void Update(double fraction);
  // Removes the bar, if drawn, so that a message can take its line.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool terminal_;
  bool drawn_ = false;
  int lastPercent_ = -1;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace zelmar::cli
