// The coil data file: a header line and one line of nine texts per coil
// (the cells of sgInput columns 1..9), CR LF between lines, none at the end.
#pragma once

#include <string>

#include "session/Workspace.h"
#include "files/Commands.h"
#include "files/Encoding.h"

namespace zelmar {

class LineReader;

// The header line, 49 bytes in windows-1251.
inline constexpr const char* kCoilDataHeader =
    "dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В";

// The file's text (UTF-8) for coil rows 1..ws.coils.n of sgInput.
std::string CoilDataText(const Workspace& ws, SaveFormat format);

// Reads the lines after the header into sgInput: line k becomes row k,
// prefixed with k and split at ";" into columns 0..9 (further items are
// dropped; lines after row 100 change nothing). Each line is converted to
// ws.decimalSeparator first. Nothing is tested or turned into numbers.
void ReadCoilLines(Workspace& ws, LineReader& in, FileEncoding encoding = FileEncoding::Windows1251);

}  // namespace zelmar
