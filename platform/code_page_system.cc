/*
 * Hands on the host system's values with their text converted to the country's code page, which is
 * looked up at each call, so a later change of code page shows in the next answer.
 */
#include "platform/code_page_system.h"

namespace tessaryn::platform {

std::string CodePageSystem::converted(std::string_view text) const {
  return charset_.toCodePage(text, country_.codePage());
}

std::optional<std::string> CodePageSystem::environment(std::string_view name) const {
  std::optional<std::string> value = host_.environment(name);
  if (value) *value = converted(*value);
  return value;
}

SiteEnvironment CodePageSystem::siteEnvironment() const {
  SiteEnvironment site = host_.siteEnvironment();
  site.hostPath = converted(site.hostPath);
  // The names stay as the host gives them.
  for (auto& [name, value] : site.values) value = converted(value);
  for (std::string& problem : site.problems) problem = converted(problem);
  return site;
}

std::string CodePageSystem::programPath() const { return converted(host_.programPath()); }

const std::vector<std::string>& CodePageSystem::parameters() const {
  if (charset_.raw()) return host_.parameters();
  // The converted list is kept between calls and rebuilt when the code page differs, which
  // invalidates references and iterators to its elements from earlier calls.
  if (parametersCodePage_ != country_.codePage()) {
    parameters_.clear();
    for (const std::string& parameter : host_.parameters())
      parameters_.push_back(converted(parameter));
    parametersCodePage_ = country_.codePage();
  }
  return parameters_;
}

}  // namespace tessaryn::platform
