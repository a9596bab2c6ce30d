#pragma once

#include <cstdint>

namespace vornalite::serial::posix {

// The kernel's arbitrary-rate terminal interface. It lives in its own file
// because its structure clashes with the C library's <termios.h>.

// Sets both directions of an open terminal to rate bits per second. Returns 0
// or the errno value of the failure.
int SetArbitraryRate(int fd, std::uint32_t rate);
// The output rate a terminal runs at, standard or not. Returns 0 or errno.
int ReadRate(int fd, std::uint32_t& rate);
// The same for the input rate.
int ReadInputRate(int fd, std::uint32_t& rate);

}  // namespace vornalite::serial::posix
