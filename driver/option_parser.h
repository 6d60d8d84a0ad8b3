#pragma once
// One option text at a time, read through the letter table in force: the
// expiry table while the run is an expiry run, the listing table in the
// new-mail listing mode, the information table otherwise.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/selection.h"
#include "platform/platform.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/run_services.h"

namespace tessaryn {

// The command-line parameter that asks for the site check instead of the run.
inline constexpr std::string_view kSiteCheckOption = "--check";

// Whether a command-line parameter is kSiteCheckOption (blanks around it aside).
bool asksSiteCheck(const std::vector<std::string>& parameters);

class OptionParser {
 public:
  // The screens an option asks for instead of a run.
  enum class Screen { None, Usage, Help, Version };

  OptionParser(const RunServices& run, const tessaryn::Screen& screen, Options& options,
               Selection& selection)
      : platform_(run.platform),
        nls_(run.nls),
        netware_(run.netware),
        out_(screen.out),
        catalogue_(screen.catalogue),
        options_(options),
        selection_(selection) {}

  // Applies one option text to the options; `index` is 0 for a line of the
  // option file and 1 upwards for command-line parameters. An unknown letter
  // is recorded in illegalOption (indexes up to 20). -? and -h ask for the
  // usage screen instead of the run; --help on the command line for its text
  // without pages, and --version there for the version. Once a screen is asked for, the
  // caller reads no more options.
  void parseOption(std::string_view text, int index);
  Screen screenAsked() const { return screen_; }

  // -n of the listing table was given: the run is to become a new-mail count.
  bool switchToMailCount() const { return switchToMailCount_; }

 private:
  struct OptionText;
  bool applyInformation(const OptionText& option);
  bool applyExpiry(const OptionText& option);
  bool applyListing(const OptionText& option);
  void selectNoticeboards(const OptionText& option);
  void selectFromListFile(std::string_view path);
  void chooseServer(std::string_view parameter);
  void startExpiryCheck();

  platform::Platform& platform_;
  const Nls& nls_;
  NetWare& netware_;
  ConsoleOutput& out_;
  const Catalogue& catalogue_;
  Options& options_;
  Selection& selection_;
  Screen screen_ = Screen::None;
  // Whether the option file, and the command line, gave an -n yet: the first
  // -n of each discards the names added before it.
  bool fileSelected_ = false;
  bool commandLineSelected_ = false;
  bool switchToMailCount_ = false;
};

// Option -i: message information on, and the fields its letters after the
// "I" name (F, S, D, A; X clears them all). Without From, Subject or Date
// selected, all four are shown.
void selectInfoFields(Options& options, std::string_view optionPart);

// Without From, Subject or Date selected, selects all four fields.
void showAllFieldsWhenNoneChosen(Options& options);

// The number of option -l: signed 16-bit decimal with an optional sign, or
// "$" and hexadecimal digits; 0 for anything else.
std::int16_t detailLevelFrom(std::string_view parameter);

}  // namespace tessaryn
