#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/error.h"

namespace vornalite::settings {

// A failure of an INI file object: the file cannot be read or written, or a
// name or value cannot be kept in the file's line format.
class EIniFileError : public Error {
 public:
  using Error::Error;
};

// One key and its value, for writing several at once.
struct IniEntry {
  std::string key;
  std::string value;
};

// An INI file as its user sees it: string values by section and key. Section
// and key names compare without regard to the case of ASCII letters.
class IniFile {
 public:
  IniFile() = default;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;
  virtual ~IniFile() = default;

  // The value of key in section, or default_value when the key is missing.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view default_value) const = 0;
  // Sets the value of key in section, adding either when missing. Throws
  // EIniFileError when it cannot be kept; the file then stays as it was.
  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // Sets several keys of section, in order, as one change: all of them or,
  // when one cannot be kept (EIniFileError), none. A file-backed object
  // writes its file once for the whole change.
  virtual void WriteStrings(std::string_view section, std::span<const IniEntry> entries) = 0;
};

}  // namespace vornalite::settings
