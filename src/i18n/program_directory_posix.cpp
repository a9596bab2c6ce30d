#include "i18n/program_directory.h"

#include <system_error>

namespace vornalite::i18n {

// The kernel's link /proc/self/exe names the program file itself with every
// symbolic link on the way resolved, so a program started through a link in
// /usr/bin gets the folder of its real file and the catalogs beside it. (A
// program file replaced while it runs reads "<path> (deleted)": the folder is
// still the right one.)
std::filesystem::path ProgramDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  return program.parent_path();
}

}  // namespace vornalite::i18n
