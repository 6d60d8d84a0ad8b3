// The count lines of every language fit an 80-column screen with the widest
// counts filled in; a longer line wraps and takes two rows of a page.

#include <string>

#include <gtest/gtest.h>

#include "nls/catalogue_texts.h"
#include "services/catalogue.h"
#include "services/text.h"

namespace tessaryn {
namespace {

TEST(CatalogueLayout, CountLinesFitTheScreenWithTheWidestCounts) {
  const Catalogue catalogue;
  for (const CatalogueLanguage& language : catalogueLanguages())
    for (int n : {76, 77, 78, 79, 83, 86}) {
      std::string line = catalogue.message(language.slot, n);
      while (line.find('%') != std::string::npos) line = substitute(line, -32768);
      EXPECT_LE(line.size(), 79u) << "slot " << language.slot << " message " << n << ": " << line;
    }
}

}  // namespace
}  // namespace tessaryn
