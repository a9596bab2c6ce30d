#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vornalite::test {

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs the tool in dir with args, capturing standard output (and standard
// error when merge_stderr). A run that hangs is ended after a minute and
// fails with status 124.
inline ToolRun RunTool(const std::string& dir, const std::string& args, bool merge_stderr = true) {
  const std::string command = "cd '" + dir + "' && LANG=C timeout 60 '" VORNALITE_TOOL_PATH "' " +
                              args + (merge_stderr ? " 2>&1" : " 2>/dev/null");
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace vornalite::test
