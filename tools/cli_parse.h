#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "commands.h"

namespace vornalite::tool {

// Parses a command's arguments with CLI11. Returns false when the user asked
// for help, which has then been written to out; a usage error becomes
// UsageError with the command's name in front.
inline bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                             std::ostream& out) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return false;
  } catch (const CLI::ParseError& e) {
    throw UsageError{app.get_name() + ": " + e.what()};
  }
  return true;
}

}  // namespace vornalite::tool
