#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vornalite::tool {

// The device side of a pseudo-terminal pair: the program under test opens the
// other end (the slave) as if it were a serial port, and what it writes comes
// out here. The stand-in keeps a slave descriptor of its own open, so the pair
// survives the program closing and opening the port again.
class PseudoTerminal {
 public:
  PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  // The device path the program opens, such as /dev/pts/5.
  const std::string& DevicePath() const { return device_path_; }

  // Waits up to timeout for bytes; returns how many were read (0: none came).
  // Throws vornalite::Error on a read failure. EINTR returns 0 so that a
  // signal can end the caller's loop.
  std::size_t Read(std::uint8_t* buffer, std::size_t size, std::chrono::milliseconds timeout);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string device_path_;
};

// A symbolic link name -> target, removed again when it goes out of scope
// (only while it still points to target). A link left dangling by an earlier
// run is replaced; anything else under that name is refused.
class ScopedLink {
 public:
  ScopedLink(std::string name, const std::string& target);
  ScopedLink(const ScopedLink&) = delete;
  ScopedLink& operator=(const ScopedLink&) = delete;
  ~ScopedLink();

 private:
  std::string name_;
  std::string target_;
};

}  // namespace vornalite::tool
