#include "services/catalogue.h"

#include <array>
#include <optional>

#include "dos/code_pages.h"
#include "dos/plain_forms.h"
#include "nls/catalogue_texts.h"
#include "nls/language_choice.h"
#include "services/text.h"
#include "services/trace.h"

namespace tessaryn {

namespace {

// The text of every message of a slot without texts of its own.
constexpr std::string_view kReservedText = " ";

const CatalogueLanguage* languageOfSlot(int slot) {
  for (const CatalogueLanguage& language : catalogueLanguages())
    if (language.slot == slot) return &language;
  return nullptr;
}

// Every character of the language's texts has a byte in the code page.
bool fitsCodePage(const CatalogueLanguage& language, std::uint16_t codePage) {
  // Each language's texts are written in letters of its own code page.
  if (codePage == language.codePage) return true;
  for (std::string_view text : language.texts()) {
    for (std::size_t pos = 0; pos < text.size();) {
      const std::optional<char32_t> character = dos::nextUtf8(text, pos);
      if (!character || !dos::byteOfCharacter(*character, codePage)) return false;
    }
  }
  return true;
}

bool validIndex(int slot, int n) {
  return slot >= 1 && slot <= kLanguageSlots && n >= 1 && n <= kMessageCount;
}

}  // namespace

const std::string& Catalogue::textOf(int slot, int n) const {
  const auto index = static_cast<std::size_t>(slot - 1), message = static_cast<std::size_t>(n - 1);
  std::string& stored = texts_[index][message];
  if (encoded_[index].test(message)) return stored;
  encoded_[index].set(message);
  const CatalogueLanguage* language = languageOfSlot(slot);
  if (!language) {
    stored = std::string(kReservedText);
  } else if (const std::uint16_t console = consoleCodePageOf_[index]) {
    stored = dos::encodeWithPlainForms(language->texts()[message], console);
  } else {
    stored = dos::encodeFromUtf8(language->texts()[message], language->codePage);
  }
  return stored;
}

const std::string& Catalogue::message(int slot, int n) const {
  // Callers pass constants in range; anything else reads as an empty text
  // rather than outside the table.
  static const std::string kNone;
  if (!validIndex(slot, n)) return kNone;
  return textOf(slot, n);
}

const std::string& Catalogue::msg(int n) const { return message(languageSlot_, n); }

void Catalogue::chooseLanguage(Nls& nls, const platform::System& system, Trace& trace) {
  pmrscCode_ = cutTo(nls.upperCase(system.environment("PMRSC").value_or("")), 4);
  auto choose = [&] {
    return chooseLanguageFor(nls.countryCode(), nls.keyboardLayout(), pmrscCode_,
                             [&nls] { return nls.consoleAlphabet(); });
  };
  LanguageChoice choice = choose();
  languageSlot_ = choice.languageSlot;
  const CatalogueLanguage* language = languageOfSlot(languageSlot_);
  // A language whose letters the active code page lacks brings its own code
  // page, unless the user named one; the Czech resource then follows the
  // console alphabet of that code page.
  if (language && !fitsCodePage(*language, nls.codePage()) && nls.adoptCodePage(language->codePage))
    choice = choose();
  resourceCode_ = choice.resourceCode;
  if (storedInLatin2(languageSlot_)) {
    nls.selectSourceAlphabet(Alphabet::Latin2);
  } else if (language) {
    // Written as they are, so in the bytes of the alphabet the console shows;
    // a letter it lacks becomes its plain form.
    const auto index = static_cast<std::size_t>(languageSlot_ - 1);
    consoleCodePageOf_[index] = nls.consoleCodePage();
    encoded_[index].reset();
  }
  trace.line(
      languageTraceLine(choice.tracedCountryCode, nls.codePage(), pmrscCode_, languageSlot_));
}

}  // namespace tessaryn
