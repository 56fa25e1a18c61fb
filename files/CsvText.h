// Text rules shared by the three data files: the line splitter, the
// companion file names and the decimal-separator exchange.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/Commands.h"

namespace zelmar {

inline constexpr const char* kLineBreak = "\r\n";
inline constexpr const char* kFieldSeparator = ";";

// Splits `text` at each occurrence of `separator` (non-empty). An empty text
// gives no item; a single trailing separator adds no empty item, k trailing
// separators add k - 1.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// The companion of a data file name: its bare name (after the last "/"),
// less the first occurrence of its extension (from the last "." after the
// last "/"), followed by `suffix` and ".csv". "/d/coils.csv" with "_Range"
// gives "coils_Range.csv"; "/d/my.csvx.csv" gives "myx.csv_Range.csv".
std::string CompanionName(std::string_view dataFileName, std::string_view suffix);

// A line or value read from a file, converted to the decimal separator in
// use: with "." every "," becomes "."; with "," every "." becomes ",";
// any other separator leaves the text as it is.
std::string ToDecimalSeparator(std::string text, std::string_view decimalSeparator);

// A cell or field text as Save writes it: every "," replaced by "." with the
// point format, every "." replaced by "," with the comma format, whatever
// separator the window shows numbers with.
std::string ToSaveFormat(std::string text, SaveFormat format);

// Replaces every occurrence of `from` in `text` by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace zelmar
