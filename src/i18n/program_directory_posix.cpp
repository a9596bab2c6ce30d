#include "i18n/program_directory.h"

#include <system_error>

namespace vornalite::i18n {

std::filesystem::path ProgramDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  return program.parent_path();
}

}  // namespace vornalite::i18n
