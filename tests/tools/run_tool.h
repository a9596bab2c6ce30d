#pragma once

#include <string>

#include "support/run_command.h"

namespace vornalite::test {

using ToolRun = CommandRun;

// Runs the tool in dir with args, capturing standard output (and standard
// error when merge_stderr). A run that hangs is ended after a minute and
// fails with status 124.
inline ToolRun RunTool(const std::string& dir, const std::string& args, bool merge_stderr = true) {
  return RunCommand("cd '" + dir + "' && LANG=C timeout 60 '" VORNALITE_TOOL_PATH "' " + args +
                    (merge_stderr ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace vornalite::test
