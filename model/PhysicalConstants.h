// The physical constants of the calculation.
#pragma once

namespace zelmar {

// Magnetic constant, 4*pi and pi as the fixed literals of the program (not
// the true values): every text the program writes depends on them.
inline constexpr long double kMu0 = 1.25663704E-6L;
inline constexpr long double kFourPi = 12.5663704L;
inline constexpr long double kPi = 3.1415926L;

}  // namespace zelmar
