/*
 * Implements PseudoTerminal and ScopedLink over POSIX calls. Each failure throws Error with the
 * strerror text through Fail.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/error.h"

namespace vornalite::tool {
namespace {

[[noreturn]] void Fail(const std::string& what, int err) {
  throw Error(what + ": " + std::strerror(err));
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0)
    Fail("Cannot open a pseudo-terminal", errno);
  char name[128];
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    // errno is saved first because close may overwrite it.
    const int err = errno;
    ::close(master_);
    Fail("Cannot set up the pseudo-terminal", err);
  }
  device_path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    const int err = errno;
    ::close(master_);
    Fail("Cannot open " + device_path_, err);
  }
  // Raw until the program applies its own settings: no echo back to the
  // program and no line editing of the bytes it sends.
  termios raw{};
  // Raw mode is applied only when the attributes can be read; a failure here is ignored.
  if (::tcgetattr(slave_, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0)
    ::close(slave_);
  if (master_ >= 0)
    ::close(master_);
}

std::size_t PseudoTerminal::Read(std::uint8_t* buffer, std::size_t size,
                                 std::chrono::milliseconds timeout) {
  pollfd pfd{master_, POLLIN, 0};
  const int ready = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    if (errno == EINTR)
      return 0;
    Fail("Cannot wait for data", errno);
  }
  // A hang-up without readable data also returns 0.
  if (ready == 0 || (pfd.revents & POLLIN) == 0)
    return 0;
  const ssize_t n = ::read(master_, buffer, size);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN)
      return 0;
    Fail("Cannot read from the pseudo-terminal", errno);
  }
  return static_cast<std::size_t>(n);
}

ScopedLink::ScopedLink(std::string name, const std::string& target)
    : name_(std::move(name)), target_(target) {
  struct stat st {};
  // An existing name is accepted only as a symbolic link whose target no longer resolves, and that
  // link is removed.
  if (::lstat(name_.c_str(), &st) == 0) {
    struct stat target_st {};
    if (!S_ISLNK(st.st_mode) || ::stat(name_.c_str(), &target_st) == 0)
      throw Error("'" + name_ + "' exists already and is in use; choose another name");
    ::unlink(name_.c_str());
  }
  if (::symlink(target.c_str(), name_.c_str()) != 0)
    Fail("Cannot link '" + name_ + "' to " + target, errno);
}

// readlink does not null-terminate, so only n bytes are compared. A link that now points elsewhere
// is left alone.
ScopedLink::~ScopedLink() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink(name_.c_str(), buffer.data(), buffer.size());
  if (n >= 0 && std::string(buffer.data(), static_cast<std::size_t>(n)) == target_)
    ::unlink(name_.c_str());
}

}  // namespace vornalite::tool
