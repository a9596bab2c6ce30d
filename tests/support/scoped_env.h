#pragma once

#include <optional>
#include <string>

namespace vornalite::test {

// Sets (or with nothing, unsets) an environment variable for its lifetime,
// then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace vornalite::test
