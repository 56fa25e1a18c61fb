// What every fuzz target asserts: a call either returns or ends with one of
// the errors the program reports, carrying its exact message; anything else
// (another exception type, a wrong message, a changed floating-point control
// word) is a finding and aborts, so that libFuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "numeric/Errors.h"
#include "session/Calculate.h"

namespace zelmar::fuzz {

// The kinds of error a call may end with.
enum Allowed : unsigned {
  kNoError = 0,
  kConversion = 1u << 0,
  kFloatingPoint = 1u << 1,
  kInOut = 1u << 2,
  kListIndex = 1u << 3,
  kInput = 1u << 4,
};

// A text with every byte outside printable ASCII written as \xHH, so that a
// finding's report shows exactly what was passed.
inline std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\nFUZZ FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Require(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

inline bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The x87 control word must be the calculation's after every command,
// whatever error ended it.
inline void RequireCalculationControlWord(const char* where) {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control)::"memory");
  if ((control & 0x1F3F) != 0x033F) {
    char text[96];
    std::snprintf(text, sizeof text, "x87 control word 0x%04X after %s", control, where);
    Fail(text);
  }
}

// A message as what() shows it: a text holding a NUL byte ends there.
inline std::string AsShown(const std::string& message) {
  return message.substr(0, message.find('\0'));
}

// The quoted text of a conversion message, checking its shape. `kind` is
// "floating point" or "integer".
inline std::string ConversionSubject(const std::string& message, std::string_view kind) {
  const std::string tail = "' is not a valid " + std::string(kind) + " value";
  if (message.size() < tail.size() + 1 || !EndsWith(message, tail)) {
    // Cut at a NUL byte of the quoted text: only the opening quote is sure.
    Require(!message.empty() && message[0] == '\'',
            "conversion message of the wrong shape: " + Escaped(message));
    return message.substr(1);
  }
  Require(message.size() >= 1 + tail.size() && message[0] == '\'' && EndsWith(message, tail),
          "conversion message of the wrong shape: " + Escaped(message));
  return message.substr(1, message.size() - 1 - tail.size());
}

// What ended a call: nothing (returned), or the error kind and its message.
struct Outcome {
  Allowed kind = kNoError;
  std::string message;
  int detail = 0;  // InOutError code, ListIndexError index, FloatingPointError kind
};

// Runs fn and checks that whatever escapes is one of `allowed`, with the
// message its kind prescribes. Anything else aborts.
template <class Fn>
Outcome RunAllowing(unsigned allowed, const char* what, Fn&& fn) {
  Outcome out;
  auto refuse = [&](const std::string& kindName, const std::string& message) {
    Fail(std::string(what) + " ended with " + kindName + ", not allowed here: " +
         Escaped(message));
  };
  try {
    fn();
  } catch (const ConversionError& e) {
    out = {kConversion, e.what(), 0};
    if (!(allowed & kConversion)) refuse("ConversionError", out.message);
    const bool isFloat = EndsWith(out.message, "' is not a valid floating point value");
    ConversionSubject(out.message, isFloat ? "floating point" : "integer");
  } catch (const FloatingPointError& e) {
    out = {kFloatingPoint, e.what(), static_cast<int>(e.kind())};
    if (!(allowed & kFloatingPoint)) refuse("FloatingPointError", out.message);
    Require(out.message == FloatingPointError::MessageOf(e.kind()),
            "floating-point message does not match its kind: " + Escaped(out.message));
  } catch (const InOutError& e) {
    out = {kInOut, e.what(), e.code()};
    if (!(allowed & kInOut)) refuse("InOutError", out.message);
    Require(out.message == InOutError::MessageOf(e.code()),
            "input/output message does not match its code: " + Escaped(out.message));
  } catch (const ListIndexError& e) {
    out = {kListIndex, e.what(), e.index()};
    if (!(allowed & kListIndex)) refuse("ListIndexError", out.message);
    Require(out.message == "List index out of bounds (" + std::to_string(e.index()) + ")",
            "list index message of the wrong shape: " + Escaped(out.message));
  } catch (const RunCancelled& e) {
    refuse("RunCancelled (nothing cancels a fuzz run)", e.what());
  } catch (const InputError& e) {
    out = {kInput, e.what(), 0};
    if (!(allowed & kInput)) refuse("InputError", out.message);
    Require(!out.message.empty(), "InputError without a message");
  } catch (const std::exception& e) {
    Fail(std::string(what) + " ended with an exception the program does not report: " +
         typeid(e).name() + ": " + Escaped(e.what()));
  } catch (...) {
    Fail(std::string(what) + " ended with an exception of unknown type");
  }
  RequireCalculationControlWord(what);
  return out;
}

}  // namespace zelmar::fuzz
