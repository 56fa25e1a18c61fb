// Reading an integer, against a plain restatement of the accepted texts:
// leading blanks, one sign, then decimal digits within the signed 32-bit
// range, or hexadecimal digits after $, x, X, 0x or 0X, at most eight of them
// significant, taken as 32 bits; nothing after. A rejection raises
// ConversionError quoting the whole text. Writing the value back gives its
// decimal digits, which read as the same value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/NumberText.h"
#include "fuzz/FuzzChecks.h"

using namespace zelmar;
using namespace zelmar::fuzz;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> Reference(std::string_view t) {
  if (t.empty()) return std::nullopt;
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const auto at = [&](std::size_t j) { return j < t.size() ? t[j] : '\0'; };
  if (at(i) == '$' || at(i) == 'x' || at(i) == 'X' ||
      (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X'))) {
    i += at(i) == '0' ? 2 : 1;
    if (i == t.size()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (; i < t.size(); ++i) {
      const int d = HexDigit(t[i]);
      if (d < 0) return std::nullopt;
      if (significant > 0 || d != 0) ++significant;
      if (significant > 8) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(d);
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
  if (i == t.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string context = "'" + Escaped(text) + "'";
  std::int32_t value = 0;
  const Outcome outcome = RunAllowing(kConversion, "ReadInteger", [&] { value = ReadInteger(text); });
  const std::optional<std::int32_t> expected = Reference(text);
  if (outcome.kind == kConversion) {
    Require(!expected, "rejected " + context + ", which reads as " +
                           (expected ? std::to_string(*expected) : std::string()));
    Require(outcome.message == AsShown("'" + text + "' is not a valid integer value"),
            "conversion message does not quote the text: " + context);
    return 0;
  }
  Require(expected.has_value(), "accepted " + context + " as " + std::to_string(value));
  Require(value == *expected, "read " + context + " as " + std::to_string(value) + ", not " +
                                  std::to_string(*expected));
  const std::string written = WriteInteger(value);
  Require(written == std::to_string(value), "integer written as " + Escaped(written));
  Require(ReadInteger(written) == value, "written integer reads differently: " + written);
  return 0;
}
