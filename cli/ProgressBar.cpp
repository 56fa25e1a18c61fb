/*
 * Draws a text bar that rewrites its own line on standard error. Update drops calls that come too
 * early, too often or without a new percentage; Clear blanks the line, and the destructor calls it
 * so that no bar outlives its object.
 */
#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace zelmar::cli {

namespace {
constexpr auto kQuietStart = std::chrono::milliseconds(700);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kWidth = 40;
}  // namespace

ProgressBar::ProgressBar() : terminal_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

ProgressBar::~ProgressBar() { Clear(); }

void ProgressBar::Update(double fraction) {
  if (!terminal_) return;
  const auto now = Clock::now();
  if (now - start_ < kQuietStart) return;
  const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
  if (drawn_ && (percent == lastPercent_ || now - lastDraw_ < kRedrawEvery)) return;
  // Integer division rounds down: 37 percent fills 37 * 40 / 100 = 14 cells.
  const int filled = percent * kWidth / 100;
  std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] ";
  line += std::to_string(percent) + "%";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
  lastPercent_ = percent;
  lastDraw_ = now;
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  // The longest line, at 100%, has 1 + 40 + 2 + 4 = 47 characters, so 48 spaces cover it.
  std::fputs(("\r" + std::string(kWidth + 8, ' ') + "\r").c_str(), stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace zelmar::cli
