// What the designer's own files share and no caller needs: the refusal of a
// problem or a design, and values as the coil and range files write them.
// (Not included by any header that callers include: other files of design/
// keep refusals of their own under the same name.)
#pragma once

#include <string>

namespace zelmar::design {

// Throws DesignError with the message.
[[noreturn]] void Fail(const std::string& message);

// A value as the 15-digit text the coil and range files hold ('.' decimal).
std::string Text(long double v);

// A value as the 15-digit text the coil and range files hold gives it back.
long double ThroughText(long double v);

}  // namespace zelmar::design
