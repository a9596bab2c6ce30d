#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "upload/send_check.h"

namespace vornalite::tool {

// One line per finding: satellite, transponder and its row, what is wrong,
// what the receiver would get; prefix stands in front of each line.
void PrintSendFindings(const std::vector<upload::SendFinding>& findings, std::ostream& out,
                       const std::string& prefix = "");

}  // namespace vornalite::tool
