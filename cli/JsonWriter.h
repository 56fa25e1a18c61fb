// JSON for the batch tool's --json output: every command writes one object
// with one key a line, in a fixed order. Numbers are the shortest texts that
// read back to the same extended value ("." as the decimal separator, never
// the locale's); a value that is not finite, which JSON cannot write, is null.
// A finite value beyond the range of a double (|v| > 1.8E308), which every
// JSON reader would take for an infinity, is never written: the output is
// refused with an Error naming it. A value too small for a double is
// written as it is (a reader takes it for 0 or its nearest double).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmar::cli {

std::string JsonNumber(long double value);
// A double's shortest text (0.1 for the double nearest 0.1, where the
// extended value of that double would need 20 digits).
std::string JsonNumber(double value);

// A quoted string, with the characters JSON must escape escaped (UTF-8 as it is).
std::string JsonString(std::string_view text);

// [each(0), each(1), ...], each giving the JSON of one element.
template <class Each>
std::string JsonList(std::size_t count, Each each) {
  std::string out = "[";
  for (std::size_t k = 0; k < count; ++k) out += (k > 0 ? ", " : "") + each(k);
  return out + "]";
}

// An object built key by key. Document() writes it as a command's output:
// "{", then each key on its own line indented by two spaces, "}" and a line
// end; Inline() on one line, as an element of a list or a nested value.
class JsonObject {
 public:
  JsonObject& Json(std::string_view key, const std::string& json);
  JsonObject& Number(std::string_view key, long double value);
  JsonObject& Integer(std::string_view key, std::int64_t value) { return Json(key, std::to_string(value)); }
  JsonObject& Bool(std::string_view key, bool value) { return Json(key, value ? "true" : "false"); }
  JsonObject& Text(std::string_view key, std::string_view value) { return Json(key, JsonString(value)); }

  std::string Document() const;
  std::string Inline() const;

 private:
  std::string members_[2];  // as the document's lines, and inline
  bool empty_ = true;
};

}  // namespace zelmar::cli
