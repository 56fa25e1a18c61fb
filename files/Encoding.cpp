#include "files/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace zelmar {

namespace {

// One iconv descriptor per conversion call: conversions are per file or per
// line, and a descriptor must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in + left) as it can, handing the bytes made to
  // put(bytes, count). Returns the errno that stopped it (0 when everything
  // was converted).
  template <class Put>
  int Run(const char*& in, std::size_t& left, Put&& put) {
    char buffer[4096];
    while (left > 0) {
      char* inPtr = const_cast<char*>(in);
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t rc = iconv(cd_, &inPtr, &left, &outPtr, &outLeft);
      const int err = errno;
      in = inPtr;
      put(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (err == E2BIG) continue;
      return err;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence a lead byte announces; 1 for a byte that
// cannot start one, so that it is skipped on its own.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// True when the first `length` bytes of [p, p + left) are a lead byte and
// continuation bytes.
bool HasContinuations(const char* p, std::size_t left, std::size_t length) {
  if (length > left) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Length of the valid UTF-8 sequence at the start of [p, p + left), or 0
// when none starts there.
std::size_t ValidSequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates U+D800..U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (length > left || p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = ValidSequenceLength(p + i, bytes.size() - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string ValidUtf8Text(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = ValidSequenceLength(p + i, bytes.size() - i);
    if (length == 0) {
      text += "\\x";
      text += kHex[p[i] >> 4];
      text += kHex[p[i] & 0xF];
      ++i;
    } else {
      text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return text;
}

std::string ToWindows1251(std::string_view utf8) {
  std::string text(utf8);
  ToWindows1251InPlace(text);
  return text;
}

void ToWindows1251InPlace(std::string& text) {
  // Every character takes at least one byte of UTF-8 and gives one byte, so
  // the bytes made never overtake the bytes still to read.
  char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t read = 0, written = 0;
  const auto put = [&](const char* bytes, std::size_t count) {
    std::memcpy(data + written, bytes, count);
    written += count;
  };
  std::optional<Converter> converter;  // opened at the first byte beyond ASCII
  while (read < size) {
    // ASCII is the same in both encodings and is moved as it is.
    std::size_t end = read;
    while (end < size && static_cast<unsigned char>(data[end]) < 0x80) ++end;
    if (written != read) std::memmove(data + written, data + read, end - read);
    written += end - read;
    read = end;
    if (read == size) break;
    // The bytes beyond ASCII up to the next ASCII one go through iconv: the
    // run ends on a character boundary, so it converts as the whole text
    // would, and a sequence cut by an ASCII byte stops it where it would.
    while (end < size && static_cast<unsigned char>(data[end]) >= 0x80) ++end;
    if (!converter) converter.emplace("WINDOWS-1251", "UTF-8");
    const char* in = data + read;
    std::size_t left = end - read;
    while (left > 0) {
      if (converter->Run(in, left, put) == 0) break;
      // Stopped at a character the code page lacks, or at bytes that are not
      // UTF-8: one "?" for the character (or the stray byte) and go on.
      const auto lead = static_cast<unsigned char>(*in);
      std::size_t skip = Utf8SequenceLength(lead);
      if (!HasContinuations(in, left, skip)) skip = 1;
      if (skip == 2 && lead == 0xC2 && static_cast<unsigned char>(in[1]) == 0x98) {
        data[written++] = '\x98';
      } else {
        data[written++] = '?';
      }
      in += skip;
      left -= skip;
    }
    read = end;
  }
  text.resize(written);
}

std::string FromWindows1251(std::string_view bytes) {
  Converter converter("UTF-8", "WINDOWS-1251");
  std::string out;
  out.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    if (converter.Run(in, left, [&out](const char* b, std::size_t n) { out.append(b, n); }) == 0) break;
    // The one byte without a character in the code page (0x98).
    const auto byte = static_cast<unsigned char>(*in);
    out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    ++in;
    --left;
  }
  return out;
}

std::string FromFileLine(std::string_view bytes, FileEncoding encoding) {
  if (encoding == FileEncoding::Windows1251) return FromWindows1251(bytes);
  return FromWindows1251(ToWindows1251(bytes));
}

}  // namespace zelmar
