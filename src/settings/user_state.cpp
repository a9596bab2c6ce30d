/*
 * Opens a fresh SimpleIniFile for each read and each write, so every call sees the file as it is
 * on disk. Reads turn any file error into the default, and writes make the parent folder first.
 */
#include "settings/user_state.h"

#include <utility>

#include "settings/simple_ini_file.h"
#include "settings/user_folders.h"

namespace vornalite::settings {

std::string UserState::DefaultPath() {
  return UserConfigFolder() + "/settings.ini";
}

UserState::UserState(std::string path) : path_(std::move(path)) {}

std::string UserState::Read(std::string_view section, std::string_view key,
                            std::string_view default_value) const {
  try {
    return SimpleIniFile(path_).ReadString(section, key, default_value);
  } catch (const EIniFileError&) {
    return std::string(default_value);
  }
}

void UserState::Write(std::string_view section, std::span<const IniEntry> entries) {
  // A slash at index 0 means the folder is the root, which is not made. A path without a slash has
  // no folder to make.
  if (const auto slash = path_.rfind('/'); slash != std::string::npos && slash > 0)
    MakeFolders(path_.substr(0, slash));
  SimpleIniFile(path_).WriteStrings(section, entries);
}

void UserState::Write(std::string_view section, std::string_view key, std::string_view value) {
  const IniEntry one{std::string(key), std::string(value)};
  Write(section, std::span(&one, 1));
}

}  // namespace vornalite::settings
