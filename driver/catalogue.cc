#include "driver/catalogue.h"

#include <array>

#include "driver/catalogue_texts.h"
#include "driver/language_choice.h"
#include "driver/text.h"
#include "driver/trace.h"
#include "platform/code_pages.h"

namespace tessaryn {

namespace {

// English is plain ASCII, which every DOS code page shares; 437 stands for it.
constexpr std::array kLanguages = {
    CatalogueLanguage{1, englishTexts, 437},
    CatalogueLanguage{2, czechTexts, 852},
    CatalogueLanguage{3, germanTexts, 850},
    CatalogueLanguage{4, hungarianTexts, 852},
    CatalogueLanguage{5, norwegianTexts, 865},
    CatalogueLanguage{6, spanishTexts, 850},
    CatalogueLanguage{11, polishTexts, 852},
    CatalogueLanguage{12, russianTexts, 866},
    CatalogueLanguage{13, italianTexts, 850},
};

// The text of every message of a slot without texts of its own.
constexpr std::string_view kReservedText = " ";

bool validIndex(int slot, int n) {
  return slot >= 1 && slot <= kLanguageSlots && n >= 1 && n <= kMessageCount;
}

}  // namespace

std::span<const CatalogueLanguage> catalogueLanguages() { return kLanguages; }

Catalogue::Catalogue() {
  for (auto& slotTexts : texts_) slotTexts.fill(std::string(kReservedText));
  for (const CatalogueLanguage& language : kLanguages) {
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
