#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vornalite::i18n {

// The value of an environment variable, empty when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// Reads the process environment.
std::string ProcessEnvironment(const char* name);

// "tr_TR" from a locale name that starts with a two-letter language, "_" and
// a two-letter country ("tr_TR", "tr_TR.UTF-8", "tr_TR@euro"); nothing for
// any other name ("C", "C.UTF-8", "turkish", "tr").
std::optional<std::string> LanguageAndCountry(std::string_view locale_name);

// The language code chosen when none is given:
//   1. LANG, when it is set and not empty;
//   2. else the first of LC_ALL and LC_MESSAGES that is set and not empty:
//      its language_COUNTRY pair, or "C" when it names none ("C.UTF-8");
//   3. else "C".
// The code is cut before its first "." (tr_TR.UTF-8 gives tr_TR).
//
// The user locale is read from the variables rather than by setlocale(),
// which would change the whole process's locale from inside a library.
std::string AutomaticLanguageCode(const EnvironmentLookup& environment);

}  // namespace vornalite::i18n
