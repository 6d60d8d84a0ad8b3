/*
 * Checks the system values and upper-casing against a fake country and DOS version, which the
 * tests change between queries to show what is read anew and what is kept. The versions 3.00 and
 * 2.00 lie on either side of the 2.10 country call, and both lie below the 3.30 code page call.
 * The last test takes the host's country instead and sends accented text through code page 852 and
 * back.
 */
#include "nls/nls.h"

#include <gtest/gtest.h>

#include "dos/code_pages.h"
#include "platform/host_country.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_system.h"

namespace tessaryn {
namespace {

class SystemValues : public ::testing::Test {
 protected:
  testing::FakeCountry country;
  testing::FakeSystem system;
  // Holds references to the two fakes, so it is declared after them and sees what a test changes
  // in them later.
  Nls nls{country, system};
};

TEST_F(SystemValues, ComeFromTheCountryAndAreReadAnew) {
  country.info = {49, 1, "DM", ".", ":", 1};
  country.layout = "GR";
  EXPECT_EQ(nls.countryCode(), 49);
  EXPECT_EQ(nls.dateOrder(), 1);
  EXPECT_TRUE(nls.clock24());
  EXPECT_EQ(nls.currencySymbol(), "DM");
  EXPECT_EQ(nls.dateSeparator(), ".");
  EXPECT_EQ(nls.keyboardLayout(), "GR");
  country.info.countryCode = 42;
  EXPECT_EQ(nls.countryCode(), 42);
}

TEST_F(SystemValues, FieldsEndAtTheirZeroAndTheirWidth) {
  // The explicit length 4 brings the inner zero and the "s" behind it into the string; fieldText
  // has to drop both.
  country.info.currencySymbol = std::string("Kc\0s", 4);
  country.info.dateSeparator = "-/.";
  country.info.timeSeparator = std::string("\0:", 2);
  EXPECT_EQ(nls.currencySymbol(), "Kc");
  EXPECT_EQ(nls.dateSeparator(), "-/");
  EXPECT_EQ(nls.timeSeparator(), "");
  country.info.currencySymbol = "ABCDEFG";
  EXPECT_EQ(nls.currencySymbol(), "ABCDE");
}

TEST_F(SystemValues, CodePageIsReadOnceAndKept) {
  country.activeCodePage = 852;
  EXPECT_EQ(nls.codePage(), 852);
  country.activeCodePage = 437;
  EXPECT_EQ(nls.codePage(), 852);
}

TEST_F(SystemValues, OldDosVersionsUseBuiltInValues) {
  country.info = {49, 1, "DM", ".", ":", 1};
  country.activeCodePage = 852;
  system.version = 0x0300;  // 3.00: country information, but no code page call
  EXPECT_EQ(nls.countryCode(), 49);
  // The first codePage() call of this test, so 437 comes from the version check and not from a
  // value kept earlier.
  EXPECT_EQ(nls.codePage(), 437);
  EXPECT_TRUE(nls.dosVersionAtLeast(0x0300));
  EXPECT_FALSE(nls.dosVersionAtLeast(0x031E));

  system.version = 0x0200;  // 2.00: no country call at all
  EXPECT_EQ(nls.countryCode(), 0);
  EXPECT_EQ(nls.dateOrder(), 1);
  EXPECT_EQ(nls.currencySymbol(), "$");
  EXPECT_EQ(nls.dateSeparator(), "-");
  EXPECT_EQ(nls.timeSeparator(), ":");
  EXPECT_TRUE(nls.clock24());
}

TEST_F(SystemValues, UpperCaseUsesTheDosTableAboveAscii) {
  std::array<std::uint8_t, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(128 + i);
  // The table starts at byte 128, so 0x9F is entry 31.
  table[0x9F - 128] = 0xAC;  // č -> Č in code page 852
  country.upperTable = table;
  EXPECT_EQ(nls.upperCase("abc xyz \x9F{}"), "ABC XYZ \xAC{}");

  // Before DOS 3.30 there is no table to ask; only ASCII letters change.
  testing::FakeCountry oldCountry;
  // The table is present here too, so an unchanged 0x9F shows that the version keeps it from being
  // used.
  oldCountry.upperTable = table;
  testing::FakeSystem oldSystem;
  oldSystem.version = 0x0300;
  Nls oldNls(oldCountry, oldSystem);
  EXPECT_EQ(oldNls.upperCase("abc\x9F"), "ABC\x9F");
}

TEST_F(SystemValues, UpperCaseWithoutATableStillCoversAsciiLetters) {
  std::string lower, upper;
  for (char c = 'a'; c <= 'z'; ++c) lower += c, upper += static_cast<char>(c - 'a' + 'A');
  // The characters ` and { lie just outside a to z and would turn into @ and [ if the range were
  // one too wide.
  EXPECT_EQ(nls.upperCase(lower + "09@[`{\x82"), upper + "09@[`{\x82");
}

TEST(UpperCase, AccentedLettersOfACodePage852Console) {
  testing::FakeSystem system(
      std::map<std::string, std::string, std::less<>>{{"DOS_COUNTRY", "42"}});
  const std::unique_ptr<platform::Country> country = platform::hostCountry(system);
  Nls nls(*country, system);
  const std::string name = dos::encodeFromUtf8("příliš žluťoučký kůň, pěl ódy", 852);
  EXPECT_EQ(dos::decodeToUtf8(nls.upperCase(name), 852), "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ, PĚL ÓDY");
}

}  // namespace
}  // namespace tessaryn
