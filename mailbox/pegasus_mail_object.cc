/*
 * Asks `netware` for two properties of one bindery object and turns them into a volume name and an
 * on/off flag. The raw MHS bytes are kept past the flag so that the trace can show them.
 */
#include "mailbox/pegasus_mail_object.h"

#include <cstddef>

#include "services/text.h"
#include "netware/hex_forms.h"

namespace tessaryn {

namespace {

constexpr std::string_view kPegasusMail = "PEGASUS_MAIL";

// "# " + `first` right-aligned in two + ":" + " XX" for bytes first to last.
std::string byteLine(const PropertyValue& value, std::size_t first, std::size_t last) {
  std::string line = "# " + padLeft(std::to_string(first), 2) + ":";
  // `last` is included: 52 to 60 prints nine bytes, so `value.bytes` must hold at least 61.
  for (std::size_t index = first; index <= last; ++index)
    line.append(" ").append(hexByte(value.bytes[index]));
  return line;
}

}  // namespace

PegasusMailObject readPegasusMailObject(NetWare& netware, Trace& trace) {
  PegasusMailObject object;
  object.mailVolume =
      cutTo(netware.readPropertyText(kPegasusMail, kObjectTypePegasusMail, "PCMV", 1).text,
            kMaxMailVolume);
  const PropertyValue mhs =
      netware.readPropertyBytes(kPegasusMail, kObjectTypePegasusMail, "MHS", 1);
  object.mhsEnabled = mhs.bytes[0] != 0;
  if (trace.on()) {
    trace.line("# Bindery:PCMV=" + object.mailVolume + "    MHS=");
    trace.line(byteLine(mhs, 0, 19));
    trace.line(byteLine(mhs, 52, 60));
  }
  return object;
}

}  // namespace tessaryn
