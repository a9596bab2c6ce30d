#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/error.h"

namespace vornalite::settings {

// A failure of a registry key: a value that is missing or holds the other
// type, or a key whose store cannot be read or written.
class ERegistryError : public Error {
 public:
  using Error::Error;
};

// "Failed to get data for '%s'" and "Invalid data type for '%s'" with the
// value's name, for implementations of RegistryKey.
ERegistryError RegistryDataMissing(std::string_view value_name);
ERegistryError RegistryDataTypeInvalid(std::string_view value_name);

// One named value, text or integer, for writing several at once.
struct RegistryValue {
  std::string name;
  std::variant<std::string, std::int32_t> value;
};

// An open registry key: named values that each hold either text or a 32-bit
// integer. Value names compare without regard to the case of ASCII letters.
// Who opens the key also closes it; users only read and write its values.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  virtual ~RegistryKey() = default;

  // Empty text when the value is missing; RegistryDataTypeInvalid when it
  // holds an integer.
  virtual std::string ReadString(std::string_view name) const = 0;
  // RegistryDataMissing when the value is missing, RegistryDataTypeInvalid
  // when it holds text.
  virtual std::int32_t ReadInteger(std::string_view name) const = 0;
  // Each replaces the value, whatever type it held. Throws ERegistryError
  // when the value cannot be kept; the key then stays as it was.
  virtual void WriteString(std::string_view name, std::string_view value) = 0;
  virtual void WriteInteger(std::string_view name, std::int32_t value) = 0;
  // Replaces several values, in order, as one change: all of them or, when
  // they cannot be kept (ERegistryError), none. A file-backed key writes its
  // file once for the whole change.
  virtual void WriteValues(std::span<const RegistryValue> values) = 0;
};

}  // namespace vornalite::settings
