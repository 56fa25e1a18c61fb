/*
 * Turns values into JSON text and gathers keyed values into one object. The typed members of
 * JsonObject all end in Json, which appends each member to two texts at once, one per layout, so
 * Document and Inline only add the braces and can be called at any time.
 */
#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "numeric/Errors.h"

namespace zelmar::cli {

namespace {

// to_chars ignores the locale and writes no terminating zero, so result.ptr marks the end of the
// text.
std::string ShortestText(long double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// False for infinities and NaN, which the callers write as null.
bool BeyondDouble(long double value) {
  return std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::max();
}

}  // namespace

std::string JsonNumber(long double value) {
  if (!std::isfinite(value)) return "null";
  if (BeyondDouble(value)) {
    throw Error("Значение " + ShortestText(value) +
                " не записывается в JSON: оно вне диапазона чисел двойной точности (±1.8E308)");
  }
  return ShortestText(value);
}

JsonObject& JsonObject::Number(std::string_view key, long double value) {
  // Tested here as well as in JsonNumber, so that the message can name the key.
  if (BeyondDouble(value)) {
    throw Error("Значение " + std::string(key) + " = " + ShortestText(value) +
                " не записывается в JSON: оно вне диапазона чисел двойной точности (±1.8E308)");
  }
  return Json(key, JsonNumber(value));
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

JsonObject& JsonObject::Json(std::string_view key, const std::string& json) {
  const std::string member = JsonString(key) + ": " + json;
  // The separator goes before every member but the first, so no comma is left at the end.
  members_[0] += (empty_ ? "  " : ",\n  ") + member;
  members_[1] += (empty_ ? "" : ", ") + member;
  empty_ = false;
  return *this;
}

std::string JsonObject::Document() const { return empty_ ? "{}\n" : "{\n" + members_[0] + "\n}\n"; }

std::string JsonObject::Inline() const { return "{" + members_[1] + "}"; }

}  // namespace zelmar::cli
