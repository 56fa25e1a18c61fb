/*
 * Splits lines, builds companion file names and exchanges decimal separators as plain text,
 * without parsing a number. Both separator functions go through ReplaceAll, so they change every
 * matching character of the text.
 */
#include "files/CsvText.h"

#include <algorithm>

namespace zelmar {

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
  std::vector<std::string> items;
  // The loop stops once the rest is empty: "a;b;" gives "a" and "b", while "a;;" gives "a" and one
  // empty item.
  while (!text.empty()) {
    const auto p = text.find(separator);
    if (p == std::string_view::npos) {
      items.emplace_back(text);
      break;
    }
    items.emplace_back(text.substr(0, p));
    text.remove_prefix(std::min(text.size(), p + separator.size()));
  }
  return items;
}

std::string CompanionName(std::string_view dataFileName, std::string_view suffix) {
  const auto slash = dataFileName.rfind('/');
  const std::size_t bareStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string bare(dataFileName.substr(bareStart));
  const auto dot = dataFileName.rfind('.');
  // A dot before bareStart belongs to a folder, not to an extension: "/d.x/coils" keeps "coils"
  // whole.
  if (dot != std::string_view::npos && dot >= bareStart) {
    const std::string_view extension = dataFileName.substr(dot);
    const auto at = bare.find(extension);
    if (at != std::string::npos) bare.erase(at, extension.size());
  }
  bare.append(suffix);
  bare.append(".csv");
  return bare;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position and the loop would never end.
  if (from.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues after the inserted text, so a `to` that contains `from` is not replaced again.
    at += to.size();
  }
  return text;
}

std::string ToDecimalSeparator(std::string text, std::string_view decimalSeparator) {
  if (decimalSeparator == ".") return ReplaceAll(std::move(text), ",", ".");
  if (decimalSeparator == ",") return ReplaceAll(std::move(text), ".", ",");
  return text;
}

std::string ToSaveFormat(std::string text, SaveFormat format) {
  if (format == SaveFormat::Comma) return ReplaceAll(std::move(text), ".", ",");
  return ReplaceAll(std::move(text), ",", ".");
}

}  // namespace zelmar
