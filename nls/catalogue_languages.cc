// The table of the catalogue's languages: a language is added here and in a
// catalogue_<language>.cc file of its own.

#include <array>

#include "nls/catalogue_texts.h"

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

}  // namespace

std::span<const CatalogueLanguage> catalogueLanguages() { return kLanguages; }

}  // namespace tessaryn
