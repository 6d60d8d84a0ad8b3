#pragma once
// The message catalogue: 92 messages in 13 language slots, and the choice of
// the language (and of the resource language code) at start. A "%" in a
// message is a placeholder, filled left to right with substitute().

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "nls/catalogue_texts.h"
#include "nls/nls.h"
#include "platform/system.h"

namespace tessaryn {

class Trace;

class Catalogue {
 public:
  // A text is encoded into its language's code page when it is first asked
  // for, so a run encodes the texts it shows and no other.
  Catalogue() = default;

  // Message n (1 to 92) of the chosen language, in that language's encoding.
  const std::string& msg(int n) const;
  // Message n of any slot; for tests and for the usage of other slots.
  // Out of range (which no caller passes) yields the empty text.
  const std::string& message(int slot, int n) const;

  // Chooses the slot from the country code, the keyboard layout and PMRSC;
  // when the active code page lacks letters of that language, has the
  // language's own code page adopted (unless the user named one). Selects
  // the Latin-2 source alphabet for the languages stored in it, and writes
  // the other languages' texts in the console's code page (nearest plain
  // forms where it lacks a letter). Writes the language trace line. Called
  // once, before anything is printed.
  void chooseLanguage(Nls& nls, const platform::System& system, Trace& trace);

  int languageSlot() const { return languageSlot_; }
  const std::string& pmrscCode() const { return pmrscCode_; }
  const std::string& resourceCode() const { return resourceCode_; }

 private:
  // Message n of the slot, encoded at the first call: into the language's
  // code page, or for the chosen language the console's (with plain forms).
  const std::string& textOf(int slot, int n) const;

  mutable std::array<std::array<std::string, kMessageCount>, kLanguageSlots> texts_;
  mutable std::array<std::bitset<kMessageCount>, kLanguageSlots> encoded_{};
  std::array<std::uint16_t, kLanguageSlots> consoleCodePageOf_{};  // 0: the language's own
  int languageSlot_ = 1;
  std::string pmrscCode_;
  std::string resourceCode_ = "RSC";
};

}  // namespace tessaryn
