#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings/ini_file.h"

namespace vornalite::settings {

// The small choices the program remembers between runs (the list folders
// used, the port, the window's place), one INI file in the user's config
// folder. Every read takes the file afresh and every write re-reads it,
// changes its own keys and replaces the file in one step, so that the
// windows (and two running programs) keep each other's values. Each part of
// the program owns its section.
class UserState {
 public:
  // "settings.ini" in UserConfigFolder().
  static std::string DefaultPath();

  explicit UserState(std::string path = DefaultPath());

  const std::string& Path() const noexcept { return path_; }

  // The value, or default_value when the key, the file or its folder is
  // missing or the file cannot be read: a remembered choice is a
  // convenience, never a reason to refuse to start.
  std::string Read(std::string_view section, std::string_view key,
                   std::string_view default_value = {}) const;

  // Sets the keys of section (all or none), making the config folder when
  // missing. Throws EIniFileError (or std::system_error for the folder) with
  // the file's name; the file then stays as it was.
  void Write(std::string_view section, std::span<const IniEntry> entries);
  void Write(std::string_view section, std::string_view key, std::string_view value);

 private:
  std::string path_;
};

}  // namespace vornalite::settings
