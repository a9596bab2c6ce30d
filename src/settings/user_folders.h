#pragma once

#include <string>

namespace vornalite::settings {

// The program's own folders under the user's base directories:
// $XDG_CONFIG_HOME and $XDG_DATA_HOME when they hold an absolute path (the
// base directory rules tell programs to ignore a relative one), else
// ~/.config and ~/.local/share; "vornalite" in each. Neither is created
// here. Throws vornalite::Error when the home folder cannot be found.
std::string UserConfigFolder();
std::string UserDataFolder();

// Makes the folder and any missing parent; new folders are private to the
// user (0700), as the base directory rules ask. An existing folder is left as
// it is. Throws std::system_error naming the folder that could not be made.
void MakeFolders(const std::string& path);

}  // namespace vornalite::settings
