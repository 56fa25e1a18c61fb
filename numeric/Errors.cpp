/*
 * Composes the error texts at construction: a constructor or factory builds the whole message and
 * hands it to Error, so nothing is looked up when it is shown. FloatingPointError and InOutError
 * normally choose theirs by kind or code and keep that value beside the text for callers that
 * branch on it. VisibleText stands apart and works on a message already made.
 */
#include "numeric/Errors.h"

#include <utility>

namespace zelmar {

std::string VisibleText(std::string_view message) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(message.size());
  for (const char c : message) {
    // char may be signed: without the cast a UTF-8 byte such as 0xD0 would be negative, pass the
    // test below 0x20 and give a negative index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      // The high four bits come first: byte 0x1B gives 1 and then B, shown as \x1B.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

ConversionError ConversionError::NotFloat(const std::string& text) {
  return ConversionError("'" + text + "' is not a valid floating point value");
}

ConversionError ConversionError::NotInteger(const std::string& text) {
  return ConversionError("'" + text + "' is not a valid integer value");
}

const char* FloatingPointError::MessageOf(Kind kind) noexcept {
  switch (kind) {
    case Kind::Invalid: return "Invalid floating point operation";
    case Kind::DivideByZero: return "Floating point division by zero";
    case Kind::Overflow: return "Floating point overflow";
  }
  // Reached only by a value that is none of the enumerators.
  return "Invalid floating point operation";
}

FloatingPointError::FloatingPointError(Kind kind) : Error(MessageOf(kind)), kind_(kind) {}

std::string InOutError::MessageOf(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    case kNoReader: return "Некому читать: канал не открыт для чтения или устройства нет";
    case kOutOfMemoryCode: return kOutOfMemory;
    case kBusy: return "Файл занят: на нем точка монтирования или устройство в работе";
    // An unlisted code keeps its number in the text: 1013 gives "I/O error 1013".
    default: return "I/O error " + std::to_string(code);
  }
}

std::string InOutError::RussianMessageOf(int code) {
  switch (code) {
    case 2: return "файл не найден";
    case 3: return "недопустимое имя файла";
    case 4: return "слишком много открытых файлов";
    case 5: return "доступ к файлу запрещен";
    case 100: return "чтение за концом файла";
    case 101: return "диск заполнен";
    case 106: return "неверный числовой ввод";
    case kNoReader: return "некому читать: канал не открыт для чтения или устройства нет";
    case kOutOfMemoryCode: return "недостаточно памяти";
    case kBusy: return "файл занят: на нем точка монтирования или устройство в работе";
    default: return "ошибка ввода-вывода " + std::to_string(code);
  }
}

InOutError::InOutError(int code) : Error(MessageOf(code)), code_(code) {}

InOutError::InOutError(int code, int errnoValue, std::string path)
    : Error(MessageOf(code)), code_(code), errno_(errnoValue), path_(std::move(path)) {}

// Code, errno and path are copied from the first failure, so a handler that tests code() acts the
// same although the text differs.
InOutError::InOutError(const InOutError& failure, std::string message)
    : Error(std::move(message)), code_(failure.code_), errno_(failure.errno_), path_(failure.path_) {}

ListIndexError::ListIndexError(int index)
    : Error("List index out of bounds (" + std::to_string(index) + ")"), index_(index) {}

}  // namespace zelmar
