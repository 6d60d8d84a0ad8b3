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
