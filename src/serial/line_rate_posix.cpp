/*
 * Sets and reads terminal speeds through the termios2 ioctls, which carry the rate as a plain
 * number rather than a speed constant, so rates outside the standard table work. Each function
 * returns 0 or the errno of the failed ioctl.
 */
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "serial/line_rate_posix.h"

namespace vornalite::serial::posix {

int SetArbitraryRate(int fd, std::uint32_t rate) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) {
    return errno;
  }
  // Both speed fields are cleared, with the input field shifted by IBSHIFT, and BOTHER is set, so
  // that c_ispeed and c_ospeed are taken as rates. For example, 250000 is set as is.
  settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  settings.c_cflag |= static_cast<tcflag_t>(BOTHER | (BOTHER << IBSHIFT));
  settings.c_ispeed = rate;
  settings.c_ospeed = rate;
  if (::ioctl(fd, TCSETS2, &settings) != 0) {
    return errno;
  }
  return 0;
}

int ReadRate(int fd, std::uint32_t& rate) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) {
    return errno;
  }
  rate = settings.c_ospeed;
  return 0;
}

int ReadInputRate(int fd, std::uint32_t& rate) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) {
    return errno;
  }
  rate = settings.c_ispeed;
  return 0;
}

}  // namespace vornalite::serial::posix
