// The console alphabet and the conversion of the program's texts to it.

#include <algorithm>

#include "dos/code_pages.h"
#include "dos/plain_forms.h"
#include "nls/conversion_tables.h"
#include "nls/nls.h"

namespace tessaryn {

namespace {

constexpr std::uint8_t kLatin2SmallCWithCaron = 159;  // č in code page 852

Alphabet alphabetOfCodePage(std::uint16_t codePage, std::uint16_t countryCode,
                            const std::string& currencySymbol) {
  switch (codePage) {
    case 437:
    case 853: return Alphabet::Pc;
    case 442:
    case 867:
    case 895: return Alphabet::Kamenicky;
    case 852: return Alphabet::Latin2;
    case 855:
    case 866: return Alphabet::Ascii;
    case 896: return Alphabet::Mazovia;
    case 850:
      // A Czech country block in code page 850 whose currency is written
      // with the Latin-2 č comes from a Latin-2 setup; otherwise the screen
      // is taken to carry the Kamenicky font.
      if (countryCode != 42) return Alphabet::Pc;
      return currencySymbol.size() >= 2 &&
                     static_cast<std::uint8_t>(currencySymbol[1]) == kLatin2SmallCWithCaron
                 ? Alphabet::Pc
                 : Alphabet::Kamenicky;
    default:
      return countryCode == 42 || countryCode == 421 || countryCode == 48 ? Alphabet::Ascii
                                                                          : Alphabet::None;
  }
}

std::optional<Alphabet> alphabetOfLetter(char letter) {
  switch (letter) {
    case 'M': return Alphabet::Mazovia;
    case 'K': return Alphabet::Kamenicky;
    case 'L': return Alphabet::Latin2;
    case 'A': return Alphabet::Ascii;
    case 'P': return Alphabet::Pc;
    default: return std::nullopt;
  }
}

std::uint16_t codePageOfSource(Alphabet source) {
  return source == Alphabet::Kamenicky ? dos::kCodePageKamenicky : std::uint16_t{852};
}

// The byte of `c` in `to`, or the first letter of its plain form, or "?": one
// byte for one, as a conversion table needs.
std::uint8_t byteOrPlainLetter(char32_t c, std::uint16_t to) {
  if (std::optional<std::uint8_t> byte = dos::byteOfCharacter(c, to)) return *byte;
  const std::string_view plain = dos::plainForm(c);
  return static_cast<std::uint8_t>(plain.empty() ? '?' : plain[0]);
}

// From 128 on: each character of `from` as the byte of the same character in
// `to`, or the first letter of its plain form, or "?". For an undetermined
// console alphabet, whose code page the conversion tables do not cover.
void transcodeFrom128(std::array<std::uint8_t, 256>& table, std::uint16_t from, std::uint16_t to) {
  for (std::size_t i = 128; i < 256; ++i)
    table[i] = byteOrPlainLetter(dos::characterOfByte(static_cast<std::uint8_t>(i), from), to);
}

// For a PC console on another code page than 437 (850): a character that
// code page holds is written as its own byte there; the rest as the PC
// conversion gives it, read in code page 437 and written in `to`.
void refinePcTable(std::array<std::uint8_t, 256>& table, std::uint16_t from, std::uint16_t to) {
  for (std::size_t i = 128; i < 256; ++i) {
    const char32_t c = dos::characterOfByte(static_cast<std::uint8_t>(i), from);
    if (auto byte = dos::byteOfCharacter(c, to)) {
      table[i] = *byte;
      continue;
    }
    if (table[i] < 128) continue;
    table[i] = byteOrPlainLetter(dos::characterOfByte(table[i], 437), to);
  }
}

template <std::size_t N>
void copyFrom128(std::array<std::uint8_t, 256>& table, const std::array<std::uint8_t, N>& from) {
  std::copy(from.begin(), from.end(), table.begin() + 128);
}

}  // namespace

Alphabet Nls::consoleAlphabet() const {
  const platform::CountryInfo info = countryInformation();
  Alphabet alphabet = alphabetOfCodePage(codePage(), info.countryCode, info.currencySymbol);
  if (auto value = system_.environment("ALPHABET"); value && !value->empty())
    if (auto chosen = alphabetOfLetter(upperCase(value->substr(0, 1))[0])) alphabet = *chosen;
  return alphabet;
}

std::uint16_t Nls::consoleCodePage() const {
  const std::uint16_t active = codePage();
  switch (consoleAlphabet()) {
    case Alphabet::Kamenicky:
      return dos::codePageTable(active) == dos::codePageTable(dos::kCodePageKamenicky)
                 ? active
                 : dos::kCodePageKamenicky;
    case Alphabet::Mazovia: return dos::kCodePageMazovia;
    case Alphabet::Latin2: return 852;
    case Alphabet::Pc: return active == 850 ? active : 437;
    default: return active;
  }
}

Alphabet Nls::selectSourceAlphabet(Alphabet alphabet) {
  const Alphabet previous = source_;
  source_ = alphabet;
  const Alphabet console = consoleAlphabet();
  for (std::size_t i = 0; i < outputTable_.size(); ++i) {
    outputTable_[i] = static_cast<std::uint8_t>(i);
    inputTable_[i] = static_cast<std::uint8_t>(i);
  }
  if (source_ == Alphabet::Kamenicky) {
    switch (console) {
      case Alphabet::Latin2:
        copyFrom128(outputTable_, kamenickyToLatin2);
        copyFrom128(inputTable_, latin2ToKamenicky);
        break;
      case Alphabet::Ascii: copyFrom128(outputTable_, kamenickyToAscii); break;
      case Alphabet::Pc: copyFrom128(outputTable_, kamenickyToPc); break;
      default: break;
    }
  } else if (source_ == Alphabet::Latin2) {
    switch (console) {
      case Alphabet::Kamenicky:
        copyFrom128(outputTable_, latin2ToKamenicky);
        copyFrom128(inputTable_, kamenickyToLatin2);
        break;
      case Alphabet::Ascii:
        // Latin-2 to Kamenicky, then the Kamenicky letters on to ASCII.
        copyFrom128(outputTable_, latin2ToKamenicky);
        for (std::size_t i = 128; i < 256; ++i) {
          const std::uint8_t v = outputTable_[i];
          if (v >= 128 && v < 128 + kamenickyToAscii.size())
            outputTable_[i] = kamenickyToAscii[v - 128];
        }
        break;
      case Alphabet::Pc: copyFrom128(outputTable_, latin2ToPc); break;
      case Alphabet::Mazovia: copyFrom128(outputTable_, latin2ToMazovia); break;
      default: break;
    }
  }
  // An undetermined alphabet would get the source's bytes, which are other
  // characters in the active code page: there each character becomes its own
  // byte in that code page, or its plain form.
  if (source_ != Alphabet::Ascii && console == Alphabet::None)
    transcodeFrom128(outputTable_, codePageOfSource(source_), codePage());
  if (source_ != Alphabet::Ascii && console == Alphabet::Pc && consoleCodePage() != 437)
    refinePcTable(outputTable_, codePageOfSource(source_), consoleCodePage());
  return previous;
}

void Nls::setSourceAlphabetByName(std::string_view name) {
  Alphabet alphabet = source_;
  if (!name.empty()) {
    switch (static_cast<std::uint8_t>(name[0])) {
      case 'C':
      case 'c': alphabet = Alphabet::Ascii; break;
      case 128:  // Č in Kamenicky
      case 135:  // č in Kamenicky
        alphabet = Alphabet::Kamenicky;
        break;
      case 159:  // č in code page 852
      case 172:  // Č in code page 852
        alphabet = Alphabet::Latin2;
        break;
      default: break;
    }
  }
  selectSourceAlphabet(alphabet);
}

std::string Nls::toConsole(std::string_view text) const {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(outputTable_[static_cast<std::uint8_t>(c)]);
  return result;
}

std::string Nls::fromConsole(std::string_view text) const {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(inputTable_[static_cast<std::uint8_t>(c)]);
  return result;
}

}  // namespace tessaryn
