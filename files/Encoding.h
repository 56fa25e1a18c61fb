// The data files hold windows-1251 bytes; the program holds UTF-8 texts. The
// conversion happens here, at the file boundary, and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace zelmar {

// UTF-8 to windows-1251. A character the code page cannot hold, and a byte
// that is not part of valid UTF-8, becomes one "?".
std::string ToWindows1251(std::string_view utf8);
// The same conversion in the buffer of `text` itself (the bytes of the code
// page are never more than the UTF-8 ones): a large file's text is converted
// without a second buffer of its size.
void ToWindows1251InPlace(std::string& text);

// The encodings a data file is read in: windows-1251, the program's own,
// and UTF-8 (with or without a byte-order mark), as a modern editor saves
// the file. A UTF-8 file is read as the same file in windows-1251.
enum class FileEncoding { Windows1251, Utf8 };

// A line of a file in `encoding` as the program holds it (UTF-8 holding only
// what windows-1251 can hold).
std::string FromFileLine(std::string_view bytes, FileEncoding encoding);

// windows-1251 to UTF-8. Every byte has a character: 0x98, which the code
// page leaves unassigned, becomes U+0098 as on Windows, so it is written back
// as the same byte.
std::string FromWindows1251(std::string_view bytes);

// True when `bytes` is valid UTF-8 (RFC 3629: no overlong form, no
// surrogate, nothing beyond U+10FFFF), as a TOML file must be.
bool IsValidUtf8(std::string_view bytes);

// `bytes` with every byte that is not part of valid UTF-8 written as \xNN
// (two upper-case hex digits), so that a message naming it is UTF-8.
std::string ValidUtf8Text(std::string_view bytes);

}  // namespace zelmar
