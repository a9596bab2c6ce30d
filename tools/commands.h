#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vornalite::tool {

// Each command takes its own arguments (after the command's name), writes its
// output to out (also its --help, which returns 0), and returns the process
// exit code. Failures throw vornalite::Error; usage errors throw UsageError.
struct UsageError {
  std::string message;
};

int RunInit(const std::vector<std::string>& args, std::ostream& out);
int RunStream(const std::vector<std::string>& args, std::ostream& out);
int RunUpload(const std::vector<std::string>& args, std::ostream& out);
// Returns 3 when the received stream had framing or pacing problems.
int RunReceive(const std::vector<std::string>& args, std::ostream& out);
int RunImport(const std::vector<std::string>& args, std::ostream& out);
// Returns 3 when the list holds something the receiver would take wrongly.
int RunCheck(const std::vector<std::string>& args, std::ostream& out);
int RunExport(const std::vector<std::string>& args, std::ostream& out);
int RunPorts(const std::vector<std::string>& args, std::ostream& out);

}  // namespace vornalite::tool
