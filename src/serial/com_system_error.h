#pragma once

// Private to the port component's sources.

#include <cstdint>
#include <system_error>
#include <utility>

#include "serial/com_error.h"

namespace vornalite::serial {

// Runs a line operation and reports its system failure as the port's error
// with the given code; passes on what the operation returns.
template <class Operation>
decltype(auto) WithPortError(std::int32_t port_error_code, Operation&& operation) {
  try {
    return std::forward<Operation>(operation)();
  } catch (const std::system_error& error) {
    throw EComPort(port_error_code, error.code().value());
  }
}

}  // namespace vornalite::serial
