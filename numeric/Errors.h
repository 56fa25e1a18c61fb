// The errors that end a command: each carries the exact message the user sees
// in the error box (or that the batch tool prints).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zelmar {

// Base of every error a command can end with. message() is the whole
// message; what() ends at its first NUL byte (a text read from a file may
// hold one).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}
  explicit Error(const char* message) : Error(std::string(message)) {}
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A message as a terminal line shows it: every control byte (0x00-0x1F and
// 0x7F) written as \xNN with two upper-case hex digits; every other byte,
// UTF-8 letters included, unchanged.
std::string VisibleText(std::string_view message);

// A text that the raising forms of number reading reject.
class ConversionError : public Error {
 public:
  using Error::Error;
  // "'<text>' is not a valid floating point value"
  static ConversionError NotFloat(const std::string& text);
  // "'<text>' is not a valid integer value"
  static ConversionError NotInteger(const std::string& text);
};

// An invalid operation, a division by zero or an overflow in our arithmetic.
class FloatingPointError : public Error {
 public:
  enum class Kind { Invalid, DivideByZero, Overflow };
  explicit FloatingPointError(Kind kind);
  Kind kind() const noexcept { return kind_; }
  static const char* MessageOf(Kind kind) noexcept;

 private:
  Kind kind_;
};

// A failing file operation; code is the run-time library's input/output code
// (2 file not found, 3 invalid filename, 5 access denied, 101 disk full, ...).
// Where the failure came from the system, the errno it left and the path it
// was about travel with it (for front ends that name them, like Python's
// OSError); the message is the code's alone.
class InOutError : public Error {
 public:
  // Codes with a message of their own, past the table's (1000 + errno):
  // a pipe nobody reads or a missing device (ENXIO), out of memory (ENOMEM),
  // a busy file (EBUSY).
  static constexpr int kNoReader = 1006;
  static constexpr int kOutOfMemoryCode = 1012;
  static constexpr int kBusy = 1016;

  explicit InOutError(int code);
  InOutError(int code, int errnoValue, std::string path);
  // The same failure told with a message of its own (naming the file, say).
  InOutError(const InOutError& failure, std::string message);
  int code() const noexcept { return code_; }
  int errnoValue() const noexcept { return errno_; }  // 0 when unknown
  const std::string& path() const noexcept { return path_; }
  static std::string MessageOf(int code);
  // The same in Russian, for a message of the program's own that names the
  // failure within a Russian sentence (the error box keeps MessageOf's).
  static std::string RussianMessageOf(int code);

 private:
  int code_;
  int errno_ = 0;
  std::string path_;
};

// The message of a command that ran out of memory (std::bad_alloc).
inline constexpr const char* kOutOfMemory = "Недостаточно памяти";

// "List index out of bounds (<index>)"
class ListIndexError : public Error {
 public:
  explicit ListIndexError(int index);
  int index() const noexcept { return index_; }

 private:
  int index_;
};

// An input the program refuses with a message of its own (for example more
// coils than the table holds).
class InputError : public Error {
 public:
  using Error::Error;
};

}  // namespace zelmar
