// Sender and subject values as any mail may carry them: encoded words in any
// charset, decoded through a site's table or iconv into each code page.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "messages/charset_tables.h"
#include "messages/encoded_words.h"
#include "messages/header_decoding.h"
#include "messages/testing/resource_file_builder.h"
#include "nls/nls.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  static constexpr std::uint16_t kCodePages[] = {437, 852, 866, 895, 896, 1250, 850, 865};

  fuzz::FuzzRun fake(choices & 8);
  const std::uint16_t codePage = kCodePages[choices & 7];
  fake.country.activeCodePage = codePage;
  Nls nls(fake.country, fake.system);
  if (choices & 16) nls.selectSourceAlphabet(Alphabet::Latin2);
  ProgramLocation location;
  location.programDirectory = "C:\\PM\\";
  if (choices & 32) {
    fake.files.addFile(
        "C:\\PM\\pm-lmtt",
        testing::standaloneTableFile({{"ISO-8859-2", testing::tableMapping({{0xF8, 0xFD}})},
                                      {"UTF-8", testing::tableMapping({{0xC5, 0x01}})}}));
  }
  CharsetTables charsets(fake.files, fake.trace, location);
  charsets.initCharsets();
  if (choices & 64) charsets.setResourceExtensions("", "RSC", "C:\\PMAIL\\JOHN", codePage);
  HeaderDecoding decoding(nls, charsets, fake.trace);

  const std::string value = input.rest();
  const std::string decoded = decoding.decodeHeaderText(value);
  if (decoded.size() > kMaxHeaderText) __builtin_trap();
  // Text without an encoded word is never touched, unless it is UTF-8:
  // then each character is one byte of the code page.
  if (value.find("=?") == std::string::npos) {
    if (const std::optional<std::u32string> unicode = rawUtf8Text(value)) {
      if (decoded.size() != std::min(unicode->size(), kMaxHeaderText)) __builtin_trap();
    } else if (decoded != value.substr(0, kMaxHeaderText)) {
      __builtin_trap();
    }
  }

  if (decodeQuotedPrintable(value, choices & 128).size() > value.size()) __builtin_trap();
  const Base64Decoding base64 = decodeBase64(value);
  if (base64.bytes.size() > (value.size() + 3) / 4 * 3) __builtin_trap();
  return 0;
}
