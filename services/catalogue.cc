#include "services/catalogue.h"

#include <array>

#include "dos/code_pages.h"
#include "nls/catalogue_texts.h"
#include "nls/language_choice.h"
#include "services/text.h"
#include "services/trace.h"

namespace tessaryn {

namespace {

// The text of every message of a slot without texts of its own.
constexpr std::string_view kReservedText = " ";

bool validIndex(int slot, int n) {
  return slot >= 1 && slot <= kLanguageSlots && n >= 1 && n <= kMessageCount;
}

}  // namespace

Catalogue::Catalogue() {
  for (auto& slotTexts : texts_) slotTexts.fill(std::string(kReservedText));
  for (const CatalogueLanguage& language : catalogueLanguages()) {
    const CatalogueTexts& written = language.texts();
    auto& stored = texts_[static_cast<std::size_t>(language.slot - 1)];
    for (std::size_t i = 0; i < written.size(); ++i)
      stored[i] = platform::encodeFromUtf8(written[i], language.codePage);
  }
}

const std::string& Catalogue::message(int slot, int n) const {
  // Callers pass constants in range; anything else reads as an empty text
  // rather than outside the table.
  static const std::string kNone;
  if (!validIndex(slot, n)) return kNone;
  return texts_[static_cast<std::size_t>(slot - 1)][static_cast<std::size_t>(n - 1)];
}

const std::string& Catalogue::msg(int n) const { return message(languageSlot_, n); }

void Catalogue::chooseLanguage(Nls& nls, const platform::System& system, Trace& trace) {
  pmrscCode_ = cutTo(nls.upperCase(system.environment("PMRSC").value_or("")), 4);
  LanguageChoice choice = chooseLanguageFor(nls.countryCode(), nls.keyboardLayout(), pmrscCode_,
                                            [&nls] { return nls.consoleAlphabet(); });
  languageSlot_ = choice.languageSlot;
  resourceCode_ = choice.resourceCode;
  if (storedInLatin2(languageSlot_)) nls.selectSourceAlphabet(Alphabet::Latin2);
  trace.line(languageTraceLine(choice.tracedCountryCode, nls.codePage(), pmrscCode_, languageSlot_));
}

}  // namespace tessaryn
