#include "i18n/language.h"

#include <cstdlib>

namespace vornalite::i18n {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The language of the user's messages locale: the first of the variables
// that is set decides, in the order the C library gives them, even when it
// names no language ("C", "C.UTF-8"): then the messages stay as built in.
std::string UserLocaleLanguage(const EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) {
    const std::string locale_name = environment(name);
    if (!locale_name.empty())
      return LanguageAndCountry(locale_name).value_or("C");
  }
  return "C";
}

}  // namespace

std::string ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::optional<std::string> LanguageAndCountry(std::string_view locale_name) {
  constexpr std::size_t kPairLength = 5;
  if (locale_name.size() < kPairLength)
    return std::nullopt;
  if (!IsAsciiLetter(locale_name[0]) || !IsAsciiLetter(locale_name[1]) || locale_name[2] != '_' ||
      !IsAsciiLetter(locale_name[3]) || !IsAsciiLetter(locale_name[4]))
    return std::nullopt;
  if (locale_name.size() > kPairLength && locale_name[kPairLength] != '.' &&
      locale_name[kPairLength] != '@')
    return std::nullopt;
  return std::string(locale_name.substr(0, kPairLength));
}

std::string AutomaticLanguageCode(const EnvironmentLookup& environment) {
  std::string code = environment("LANG");
  if (code.empty())
    code = UserLocaleLanguage(environment);
  if (const std::size_t dot = code.find('.'); dot != std::string::npos)
    code.resize(dot);
  return code;
}

}  // namespace vornalite::i18n
