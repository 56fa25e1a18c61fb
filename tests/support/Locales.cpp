#include "support/Locales.h"

#include <locale.h>
#include <stdlib.h>

#include "calc/NumberText.h"

namespace zelmar::test {

namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = ::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void Restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

std::string InUserForm(std::string dotted) {
  const std::string separator = LocaleDecimalSeparator();
  std::string written;
  for (char c : dotted) {
    if (c == '.') {
      written += separator;
    } else {
      written += c;
    }
  }
  return written;
}

bool LocaleInstalled(const char* name) {
  const locale_t locale = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  ::freelocale(locale);
  return true;
}

LocaleEnvironment::LocaleEnvironment(const char* name) : lang_(Variable("LANG")), all_(Variable("LC_ALL")) {
  ::setenv("LANG", name, 1);
  ::setenv("LC_ALL", name, 1);
}

LocaleEnvironment::~LocaleEnvironment() {
  Restore("LANG", lang_);
  Restore("LC_ALL", all_);
}

}  // namespace zelmar::test
