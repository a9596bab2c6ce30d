#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "settings/ini_file.h"

namespace vornalite::settings {

// An INI file on disk. The file is read once, when the object is made (a
// missing file reads as empty); each write (of one key, or of several at
// once) goes to the disk at once, through one temporary file and one rename,
// and keeps the file's other sections, keys and comments. Values lose leading and trailing blanks
// on reading, as in any INI file; a line break cannot be kept in a value, a "]" not in a section
// name and a "=" not in a key, and writing one is refused.
class SimpleIniFile final : public IniFile {
 public:
  // Throws EIniFileError when the file exists but cannot be read.
  explicit SimpleIniFile(std::string path);
  ~SimpleIniFile() override;

  const std::string& Path() const noexcept { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void WriteStrings(std::string_view section, std::span<const IniEntry> entries) override;

 private:
  struct Document;

  std::string path_;
  std::unique_ptr<Document> document_;
};

}  // namespace vornalite::settings
