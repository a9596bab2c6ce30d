#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace vornalite::test {

// A pseudo-terminal pair standing in for a serial device: the code under test
// opens the slave by its path; the test holds the master, the far end of the
// line, and reads what was sent or writes what the device answers.
class PtyPair {
 public:
  PtyPair();  // throws std::runtime_error
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  ~PtyPair();

  const std::string& slave_path() const { return slave_path_; }
  int master_fd() const { return master_; }

  // Reads until count bytes arrived or nothing more came within timeout.
  std::string ReadMaster(std::size_t count, std::chrono::milliseconds timeout);
  void WriteMaster(std::string_view bytes);
  // Hangs the line up: the slave then sees POLLHUP and EIO.
  void CloseMaster();

 private:
  int master_ = -1;
  std::string slave_path_;
};

}  // namespace vornalite::test
