// The date texts of "Date:" and "Expiry-Date:" header lines as any sender
// may have written them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "messages/header_date.h"
#include "services/testing/fake_services.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  // Built once: the country's date and time formats are read on each use.
  static testing::FakeServices fake;
  fake.country.info.dateFormat = choices % 3;
  fake.country.info.timeFormat = (choices >> 2) & 1;
  const std::string text = input.rest();

  const DateTime date = parseHeaderDate(text, fake.nls);
  // A date that could not be read is all zero, and has no day number.
  if (date.month == 0 && dayNumber(date) != 0) __builtin_trap();
  if (date == DateTime{} && dayNumber(date) != 0) __builtin_trap();

  const std::size_t dateWidth = 8 + (choices >> 3) % 8, timeWidth = 5 + (choices >> 6);
  const FormattedHeaderDate formatted =
      formatHeaderDate(text, dateWidth, timeWidth, choices & 2, fake.nls);
  // The date is padded, never cut; the time is exactly its width.
  if (formatted.dateAndTime.size() < dateWidth + timeWidth) __builtin_trap();
  return 0;
}
