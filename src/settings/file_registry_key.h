#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "settings/registry_key.h"

namespace vornalite::settings {

// A registry key kept in a file of its own, for systems without a registry.
// The file is read when the object is made (a missing file is an empty key)
// and rewritten whole on every write, through a temporary file and a rename,
// so that it always holds either the old values or the new ones.
//
// The file is text, one value a line after a format line:
//   vornalite-registry-key 1
//   S <name> <text>
//   I <name> <decimal integer>
// where names and texts escape "%", blanks, control bytes and DEL as "%XX".
// A file that breaks any rule of this format is refused as damaged and never
// overwritten, so that nothing in it is lost to a later write.
class FileRegistryKey final : public RegistryKey {
 public:
  // Throws ERegistryError when the file exists but cannot be read or is
  // damaged; the message names the file (and the line).
  explicit FileRegistryKey(std::string path);

  const std::string& Path() const noexcept { return path_; }

  std::string ReadString(std::string_view name) const override;
  std::int32_t ReadInteger(std::string_view name) const override;
  void WriteString(std::string_view name, std::string_view value) override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  void WriteValues(std::span<const RegistryValue> values) override;

 private:
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  using Value = std::variant<std::string, std::int32_t>;
  using Values = std::map<std::string, Value, NameLess>;

  std::string path_;
  Values values_;
};

}  // namespace vornalite::settings
