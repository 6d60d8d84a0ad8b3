#pragma once
// The catalogue's texts as they are written in the source, in UTF-8: one
// table per language, entry n-1 holding message n. The Catalogue encodes
// each table into its language's code page once, at start.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessaryn {

inline constexpr int kMessageCount = 92;
inline constexpr int kLanguageSlots = 13;

using CatalogueTexts = std::array<std::string_view, kMessageCount>;

const CatalogueTexts& englishTexts();
const CatalogueTexts& czechTexts();
const CatalogueTexts& germanTexts();
const CatalogueTexts& hungarianTexts();
const CatalogueTexts& norwegianTexts();
const CatalogueTexts& spanishTexts();
const CatalogueTexts& polishTexts();
const CatalogueTexts& russianTexts();
const CatalogueTexts& italianTexts();

// A DOS country code that chooses a language; with a keyboard layout, only
// together with that layout.
struct CountryMatch {
  std::uint16_t country;
  std::string_view keyboardLayout = {};  // empty: any layout
};

// A language the program knows, in one entry: the messages it shows, the
// resource language code, and what chooses it. A language without texts of
// its own shows the English messages (slot 1) with its own resource code.
struct KnownLanguage {
  int slot;                          // 1 to 13, never 7 to 10: the messages shown
  const CatalogueTexts& (*texts)();  // null: the English texts
  std::uint16_t codePage;            // the code page its texts are stored in
  std::string_view resourceCode;     // "RSC" when the resource has no language of its own
  std::string_view pmrsc;            // the PMRSC value that names it; empty: none does
  bool pmrscIsPrefix;                // PMRSC names it by beginning with `pmrsc` (CZL, PLxx)
  std::span<const CountryMatch> countries;
};

// Each language's entry, beside its texts.
const KnownLanguage& englishLanguage();
const KnownLanguage& czechLanguage();
const KnownLanguage& germanLanguage();
const KnownLanguage& hungarianLanguage();
const KnownLanguage& norwegianLanguage();
const KnownLanguage& spanishLanguage();
const KnownLanguage& polishLanguage();
const KnownLanguage& russianLanguage();
const KnownLanguage& italianLanguage();

// Every language the program knows; English first.
std::span<const KnownLanguage* const> knownLanguages();

// A language slot's written texts and the code page they are stored in.
// Slots without texts of their own (7 to 10) have no entry.
struct CatalogueLanguage {
  int slot;
  const CatalogueTexts& (*texts)();
  std::uint16_t codePage;
};

// Every slot that has texts, in slot order.
std::span<const CatalogueLanguage> catalogueLanguages();

}  // namespace tessaryn
