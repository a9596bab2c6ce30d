#pragma once

#include <filesystem>

namespace vornalite::i18n {

// The directory of the running program's file; empty when the system does
// not tell it, in which case no catalog can be found beside the program.
std::filesystem::path ProgramDirectory();

}  // namespace vornalite::i18n
