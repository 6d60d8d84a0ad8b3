#include "platform/host_charset.h"

#include <gtest/gtest.h>

#include "platform/code_page_system.h"
#include "platform/host_names.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_system.h"

namespace tessaryn::platform {
namespace {

const std::string kJiri852 = "ji\xFD\xA1";  // "jiří" in code page 852

TEST(HostCharset, ConvertsBothWaysThroughTheCodePage) {
  struct Case {
    std::string charset;
    std::string host;  // "jiří ─" as that character set writes it
  } cases[] = {
      {"UTF-8", "jiří ─"},
      {"ISO-8859-2", "ji\xF8\xED -"},  // no box line in ISO-8859-2
      {"KOI8-R", "jiri \x80"},         // nor Czech letters in KOI8-R
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    HostCharset charset(c.charset);
    ASSERT_FALSE(charset.raw());
    EXPECT_EQ(charset.toHost(kJiri852 + " \xC4", 852), c.host);
  }
  EXPECT_EQ(HostCharset("UTF-8").toCodePage("jiří", 852), kJiri852);
  EXPECT_EQ(HostCharset("ISO-8859-2").toCodePage("ji\xF8\xED", 852), kJiri852);
  EXPECT_EQ(HostCharset("UTF-8").toCodePage("jiří", 437), "jir\xA1");  // ř lacks in 437: r
}

TEST(HostCharset, WhatCannotBeConvertedGetsASubstitute) {
  HostCharset utf8("UTF-8");
  EXPECT_EQ(utf8.toCodePage("日記.txt", 852), "__.txt");
  EXPECT_EQ(utf8.toCodePage("a\xFF"
                            "b",
                            852),
            "a_b");  // no UTF-8
  EXPECT_EQ(utf8.toCodePage("日記", 852, '?'), "??");
  EXPECT_EQ(utf8.toHost("a\x80", 1250), "a\xEF\xBF\xBD");  // a code page without a table
  EXPECT_EQ(HostCharset("ISO-8859-2").toHost("a\x80", 1250), "a?");
}

TEST(HostCharset, RawPassesBytes) {
  // Only a plain character set name reaches iconv: none with an option.
  for (const std::string name : {"", "NO-SUCH-SET", "ISO-8859-2//TRANSLIT"}) {
    const HostCharset charset(name);
    EXPECT_TRUE(charset.raw());
    EXPECT_EQ(charset.toHost("\x9F\xFF", 852), "\x9F\xFF");
    EXPECT_EQ(charset.toCodePage("jiří", 852), "jiří");
  }
  EXPECT_TRUE(HostCharset().raw());
}

TEST(HostNames, FoldAndConvertByTheCodePage) {
  HostCharset utf8("UTF-8");
  testing::FakeCountry country;
  country.activeCodePage = 852;
  HostNames names(utf8, country);
  EXPECT_EQ(names.toDos("Výbor"),
            "V\xEC"
            "bor");
  EXPECT_EQ(names.folded("V\xEC"
                         "bor"),
            "V\xED"
            "BOR");  // Ý
  EXPECT_EQ(names.toHost("V\xED"
                         "BOR"),
            "VÝBOR");
  EXPECT_EQ(names.folded(names.toDos("日記")), "__");

  HostNames bytes;  // no character set: ASCII letters only, bytes as they are
  EXPECT_EQ(bytes.toDos("Výbor"), "Výbor");
  EXPECT_EQ(bytes.folded("Výbor"), "VýBOR");
}

TEST(CodePageSystem, ParametersAndEnvironmentInTheActiveCodePage) {
  testing::FakeSystem host(testing::FakeSystem::Variables{{"PMUSER", "jiří"}});
  host.commandLine = {"-u:jiří", "-q"};
  host.path = "/opt/pm/tessaryn";
  testing::FakeCountry country;
  country.activeCodePage = 852;
  HostCharset utf8("UTF-8");
  CodePageSystem system(host, country, utf8);
  EXPECT_EQ(system.environment("PMUSER"), kJiri852);
  EXPECT_EQ(system.environment("NOTSET"), std::nullopt);
  EXPECT_EQ(system.parameters(), (std::vector<std::string>{"-u:" + kJiri852, "-q"}));
  EXPECT_EQ(system.programPath(), "/opt/pm/tessaryn");
  country.activeCodePage = 850;                     // adopted later: the parameters follow
  EXPECT_EQ(system.parameters()[0], "-u:jir\xA1");  // ř lacks in 850: r
  HostCharset raw;
  CodePageSystem bytes(host, country, raw);
  EXPECT_EQ(bytes.parameters()[0], "-u:jiří");
}

}  // namespace
}  // namespace tessaryn::platform
