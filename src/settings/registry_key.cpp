/*
 * Builds the two ERegistryError values that RegistryKey implementations throw: one for a missing
 * value and one for a value of the other type.
 */
#include "settings/registry_key.h"

#include "core/format.h"

namespace vornalite::settings {

ERegistryError RegistryDataMissing(std::string_view value_name) {
  return ERegistryError(FormatMessage("Failed to get data for '%s'", {value_name}));
}

ERegistryError RegistryDataTypeInvalid(std::string_view value_name) {
  return ERegistryError(FormatMessage("Invalid data type for '%s'", {value_name}));
}

}  // namespace vornalite::settings
