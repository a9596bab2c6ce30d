#pragma once

#include <string>
#include <vector>

namespace vornalite::test {

// Runs the msgfmt that builds the program's own catalogs with args (the
// program name not included) and waits for it. Throws when it cannot be run
// or does not succeed.
void RunMsgfmt(std::vector<std::string> args);

}  // namespace vornalite::test
