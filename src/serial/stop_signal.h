#pragma once

#include "core/unique_fd.h"

namespace vornalite::serial {

// A flag that another thread raises to end a wait on the line. It stays
// raised until cleared, so a raise that comes before the wait starts is not
// lost.
class StopSignal {
 public:
  StopSignal();  // throws std::system_error when the system has no descriptor left
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void Raise() noexcept;
  void Clear() noexcept;
  bool IsRaised() const noexcept;

  // For the line's waits, which watch it beside the device.
  int pollable_fd() const noexcept { return fd_.get(); }

 private:
  UniqueFd fd_;
};

}  // namespace vornalite::serial
