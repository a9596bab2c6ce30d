#pragma once

#include <unistd.h>

#include <stdexcept>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vornalite::test {

// Points VORNALITE_PORTS at a fresh directory for the life of the object, so
// that "COMn" names resolve to links made in it, and restores the variable.
class PortsDirectory {
 public:
  PortsDirectory() = default;
  PortsDirectory(const PortsDirectory&) = delete;
  PortsDirectory& operator=(const PortsDirectory&) = delete;

  const std::string& path() const { return dir_.path(); }
  std::string Entry(const std::string& name) const { return dir_.File(name); }
  void Link(const std::string& name, const std::string& target) const {
    if (::symlink(target.c_str(), Entry(name).c_str()) != 0) {
      throw std::runtime_error("symlink failed");
    }
  }

 private:
  TempDir dir_;
  ScopedEnv variable_{"VORNALITE_PORTS", dir_.path()};
};

}  // namespace vornalite::test
