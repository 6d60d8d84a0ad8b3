#pragma once
// The decoding of sender and subject values before they are shown: MIME
// encoded words ("=?charset?B?...?=", "=?charset?Q?...?=") are replaced by
// their text in the local character set. Every "From" and "Subject" value
// the header reader keeps passes through decodeHeaderText.

#include <string>
#include <string_view>

namespace tessaryn {

class Nls;

// What decoding works with for one run; owned by the driver, one per run.
class HeaderDecoding {
 public:
  explicit HeaderDecoding(const Nls& nls) : nls_(nls) {}

  // The value with every encoded word decoded; text outside encoded words is
  // kept byte for byte. At most 255 bytes.
  std::string decodeHeaderText(std::string_view value);

 private:
  [[maybe_unused]] const Nls& nls_;
};

}  // namespace tessaryn
