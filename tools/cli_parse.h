#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"

namespace vornalite::tool {

// How init, stream, upload and receive word a usage error. Users and scripts
// know their texts from before these commands were parsed with CLI11, so the
// texts stay: an argument nothing takes is "unknown argument 'ARG'", and an
// option given last without its value is named as below.
enum class MissingValue {
  mvNeedsValue,       // "OPTION needs a value"
  mvUnknownArgument,  // "unknown argument 'OPTION'", as upload has always said
};

// Parses a command's arguments with CLI11. Returns false when the user asked
// for help, which has then been written to out; a usage error becomes
// UsageError with the command's name in front, in CLI11's words, or in the
// command's own when own_words says how it names a missing value.
inline bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                             std::optional<MissingValue> own_words = std::nullopt) {
  const std::string& name = app.get_name();
  if (own_words) {
    app.allow_extras();
    const CLI::Option* option = args.empty() ? nullptr : app.get_option_no_throw(args.back());
    if (option != nullptr && option->get_items_expected_min() > 0) {
      throw UsageError{name + ": " +
                       (*own_words == MissingValue::mvNeedsValue
                            ? args.back() + " needs a value"
                            : "unknown argument '" + args.back() + "'")};
    }
  }
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return false;
  } catch (const CLI::ParseError& e) {
    throw UsageError{name + ": " + e.what()};
  }
  if (own_words && !app.remaining().empty())
    throw UsageError{name + ": unknown argument '" + app.remaining().front() + "'"};
  return true;
}

}  // namespace vornalite::tool
