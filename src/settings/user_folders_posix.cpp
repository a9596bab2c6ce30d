/*
 * Works out the program's config and data folders from the XDG variables or the home folder, and
 * makes a folder path one level at a time. HomeFolder takes HOME only when it is absolute and
 * otherwise falls back to the account's password entry. BaseFolder takes the variable only when it
 * is absolute. ProgramFolderIn trims trailing slashes and appends the program's folder name.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "settings/user_folders.h"

namespace vornalite::settings {
namespace {

constexpr std::string_view kProgramFolder = "vornalite";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return home;
  // A session without HOME (started by a service or with a cleaned
  // environment) still has the account's own entry.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system sets no limit, and a 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  throw Error("Cannot find the home folder: HOME is not set");
}

std::string BaseFolder(const char* variable, std::string_view fallback_under_home) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
    return value;
  return HomeFolder() + "/" + std::string(fallback_under_home);
}

// Trailing slashes are trimmed but a lone "/" is kept, so "/" gives "/vornalite" and
// "/home/u/.config//" gives "/home/u/.config/vornalite".
std::string ProgramFolderIn(std::string base) {
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  if (base != "/")
    base += '/';
  return base + std::string(kProgramFolder);
}

}  // namespace

std::string UserConfigFolder() {
  return ProgramFolderIn(BaseFolder("XDG_CONFIG_HOME", ".config"));
}

std::string UserDataFolder() {
  return ProgramFolderIn(BaseFolder("XDG_DATA_HOME", ".local/share"));
}

void MakeFolders(const std::string& path) {
  if (path.empty())
    return;
  // Each parent in turn, from the top; those that exist are passed over.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    // EEXIST is also returned when a file of that name exists; for the last part, the stat and
    // S_ISDIR check below catches that.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::system_error(errno, std::generic_category(),
                              "Cannot make the folder '" + part + "'");
    if (end == std::string::npos)
      break;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "Cannot make the folder '" + path + "'");
  if (!S_ISDIR(info.st_mode))
    throw std::system_error(ENOTDIR, std::generic_category(),
                            "Cannot make the folder '" + path + "'");
}

}  // namespace vornalite::settings
