#pragma once

#include <stdexcept>
#include <string>

namespace vornalite {

// Base of every failure the program reports. The message is UTF-8 and is the
// text the user sees, so it must already be translated and complete.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A silent abort: the general error display swallows it without a box.
class EAbort : public Error {
 public:
  EAbort() : Error("Operation aborted") {}
};

}  // namespace vornalite
