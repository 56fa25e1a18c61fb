#include "render/Translation.h"

#include <atomic>

namespace zelmar {

namespace {
// The language of the windows, set once at start-up (and by the tests).
std::atomic<Language> shown{Language::Russian};
}  // namespace

Language ShownLanguage() { return shown.load(); }

void SetShownLanguage(Language language) { shown.store(language); }

}  // namespace zelmar
