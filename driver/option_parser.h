#pragma once
// One option text at a time, read through the letter table in force: the
// expiry table while the run is an expiry run, the listing table in the
// new-mail listing mode, the information table otherwise.

#include <cstdint>
#include <string_view>

#include "driver/run.h"
#include "noticeboards/selection.h"

namespace tessaryn {

class OptionParser {
 public:
  OptionParser(Run& run, Selection& selection) : run_(run), selection_(selection) {}

  // Applies one option text; `index` is 0 for a line of the option file and
  // 1 upwards for command-line parameters. An unknown letter is recorded in
  // illegalOption (indexes up to 20). -? and -h show the usage screen and
  // end the run; so does --help on the command line, and --version there
  // shows the version and ends the run with exit code 0.
  void parseOption(std::string_view text, int index);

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

  Run& run_;
  Selection& selection_;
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
