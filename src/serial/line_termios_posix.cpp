/*
 * Translates the line settings record into termios and back, and saves and restores a terminal's
 * settings around its use. ApplyTerminalSettings checks the record, rebuilds raw settings with the
 * requested framing, flow control and rate, then drives DTR and RTS. A rate the classic table
 * lacks is set by SetArbitraryRate after the termios call. ReadTerminalSettings starts from the
 * record last applied and overwrites only what the kernel keeps, so values with no termios
 * counterpart survive a round trip.
 */
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <iterator>

#include "serial/line_rate_posix.h"
#include "serial/line_termios_posix.h"

namespace vornalite::serial::posix {
namespace {

struct StandardRate {
  std::uint32_t rate;
  speed_t code;
};

// Linear lookup table for StandardCode; a rate absent here, such as 250000, yields B0 and goes
// through SetArbitraryRate instead.
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// The termios code of a rate that the classic interface names, or B0.
speed_t StandardCode(std::uint32_t rate) {
  for (const StandardRate& entry : kStandardRates) {
    if (entry.rate == rate) {
      return entry.code;
    }
  }
  return B0;
}

// Clears input translation, software flow control, output post-processing, echo, canonical mode
// and signals, and sets 8 data bits, no parity, one stop bit, the receiver on and modem-status
// lines ignored.
void Raw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK | IGNPAR | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= static_cast<tcflag_t>(CS8 | CREAD | CLOCAL);
  // The descriptor is non-blocking and the line waits with poll, so that time
  // limits and aborts stay in its hands. VMIN 1 makes "no data yet" read as
  // EAGAIN; with VMIN 0 it would read as 0, which is how a hang-up reads.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

tcflag_t SizeFlag(std::uint8_t byte_size) {
  switch (byte_size) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      // Values outside 5 to 7 map to CS8; ApplyTerminalSettings rejects sizes outside 5 to 8
      // before calling this.
      return CS8;
  }
}

std::uint8_t ByteSizeOf(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

// Drives one modem output. A device without modem lines has nothing to drive.
int SetModemOutput(int fd, int line, bool on) {
  // ENOTTY and EINVAL count as success, so a device without modem lines applies settings without
  // error.
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && errno != ENOTTY && errno != EINVAL) {
    return errno;
  }
  return 0;
}

std::uint32_t WithField(std::uint32_t flags, std::uint32_t mask, std::uint32_t shift,
                        std::uint32_t value) {
  // Clears the field, then places the value; bits shifted outside the mask are dropped. For
  // example, mask 0x30, shift 4 and value 2 give 0x20 in the field.
  return (flags & ~mask) | ((value << shift) & mask);
}

std::uint32_t WithFlag(std::uint32_t flags, std::uint32_t flag, bool on) {
  return on ? (flags | flag) : (flags & ~flag);
}

}  // namespace

struct SavedTerminal {
  termios settings;
};

void SavedTerminalDeleter::operator()(SavedTerminal* saved) const noexcept {
  std::default_delete<SavedTerminal>()(saved);
}

int SaveTerminal(int fd, SavedTerminalPtr& out) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    return errno;
  }
  // out changes only on success; a failed tcgetattr leaves it as it was.
  out.reset(std::make_unique<SavedTerminal>(SavedTerminal{t}).release());
  return 0;
}

void RestoreTerminal(int fd, const SavedTerminal& saved) noexcept {
  ::tcsetattr(fd, TCSANOW, &saved.settings);
}

int MakeTerminalRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    return errno;
  }
  Raw(t);
  return ::tcsetattr(fd, TCSANOW, &t) != 0 ? errno : 0;
}

int ApplyTerminalSettings(int fd, const LineSettings& s) {
  // All checks run before the terminal is read or changed, so an invalid record leaves the device
  // untouched.
  if (s.baud_rate == 0 || s.baud_rate > static_cast<std::uint32_t>(INT32_MAX) || s.byte_size < 5 ||
      s.byte_size > 8 || s.parity > kParitySpace || s.stop_bits > kStopBitsTwo) {
    return EINVAL;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    return errno;
  }
  Raw(t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  t.c_cflag |= SizeFlag(s.byte_size);
  // Raw already cleared PARENB, so kParityNone needs no case; CMSPAR gives sticky parity, where
  // PARODD selects mark and its absence selects space.
  switch (s.parity) {
    case kParityOdd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case kParityEven:
      t.c_cflag |= PARENB;
      break;
    case kParityMark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case kParitySpace:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  // Both 1.5 and two stop bits set CSTOPB.
  if (s.stop_bits != kStopBitsOne) {
    t.c_cflag |= CSTOPB;
  }
  const std::uint32_t rts = RtsControl(s);
  // CTS output flow and an RTS handshake both map to the single CRTSCTS flag.
  if ((s.flags & kLineOutCtsFlow) != 0 || rts == kRtsControlHandshake) {
    t.c_cflag |= CRTSCTS;
  }
  if ((s.flags & kLineParityCheck) != 0) {
    t.c_iflag |= INPCK;
  }
  if ((s.flags & kLineOutX) != 0) {
    t.c_iflag |= IXON;
  }
  if ((s.flags & kLineInX) != 0) {
    t.c_iflag |= IXOFF;
  }
  t.c_cc[VSTART] = static_cast<cc_t>(s.xon_char);
  t.c_cc[VSTOP] = static_cast<cc_t>(s.xoff_char);

  const speed_t code = StandardCode(s.baud_rate);
  // A rate without a classic code goes through the arbitrary-rate call right
  // after; until then the line keeps a valid classic rate.
  const speed_t classic = code != B0 ? code : B38400;
  // The classic calls set only the output rate's code. An input code left by
  // an earlier arbitrary rate would keep the input at that rate; with none,
  // the input follows the output.
  t.c_cflag &= ~static_cast<tcflag_t>(CIBAUD);
  if (::cfsetispeed(&t, classic) != 0 || ::cfsetospeed(&t, classic) != 0) {
    return errno;
  }
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    return errno;
  }
  // Runs only after tcsetattr succeeded, so the arbitrary rate replaces the classic placeholder
  // already in place.
  if (code == B0) {
    if (const int error = SetArbitraryRate(fd, s.baud_rate); error != 0) {
      return error;
    }
  }
  // DTR is driven for every mode except disable, and RTS likewise below; handshake and toggle
  // modes leave the line on.
  if (const int error = SetModemOutput(fd, TIOCM_DTR, DtrControl(s) != kDtrControlDisable);
      error != 0) {
    return error;
  }
  return SetModemOutput(fd, TIOCM_RTS, rts != kRtsControlDisable);
}

int ReadTerminalSettings(int fd, const LineSettings& applied, LineSettings& out) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    return errno;
  }
  // Copying applied keeps the fields termios cannot hold, such as the DSR and XON/XOFF limits.
  LineSettings s = applied;
  if (const int error = ReadRate(fd, s.baud_rate); error != 0) {
    return error;
  }
  s.byte_size = ByteSizeOf(t.c_cflag);
  if ((t.c_cflag & PARENB) == 0) {
    s.parity = kParityNone;
  } else if ((t.c_cflag & CMSPAR) != 0) {
    s.parity = (t.c_cflag & PARODD) != 0 ? kParityMark : kParitySpace;
  } else {
    s.parity = (t.c_cflag & PARODD) != 0 ? kParityOdd : kParityEven;
  }
  if ((t.c_cflag & CSTOPB) == 0) {
    s.stop_bits = kStopBitsOne;
  } else if (s.stop_bits == kStopBitsOne) {
    s.stop_bits = kStopBitsTwo;
  }
  // The device is always raw.
  s.flags |= kLineBinary;
  s.flags = WithFlag(s.flags, kLineParityCheck, (t.c_iflag & INPCK) != 0);
  s.flags = WithFlag(s.flags, kLineOutX, (t.c_iflag & IXON) != 0);
  s.flags = WithFlag(s.flags, kLineInX, (t.c_iflag & IXOFF) != 0);
  s.xon_char = static_cast<char>(t.c_cc[VSTART]);
  s.xoff_char = static_cast<char>(t.c_cc[VSTOP]);

  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) {
    if (errno != ENOTTY && errno != EINVAL) {
      return errno;
    }
    // With lines at 0, both DTR and RTS below read as disabled.
    lines = 0;  // no modem lines: every output reads off
  }
  const bool handshake = (t.c_cflag & CRTSCTS) != 0;
  const bool applied_handshake =
      (applied.flags & kLineOutCtsFlow) != 0 || RtsControl(applied) == kRtsControlHandshake;
  // kLineOutCtsFlow changes only when the kernel disagrees with the record, so an applied RTS
  // handshake without CTS flow is not turned into CTS flow.
  if (handshake != applied_handshake) {
    s.flags = WithFlag(s.flags, kLineOutCtsFlow, handshake);
  }
  std::uint32_t rts = RtsControl(applied);
  if (handshake && !applied_handshake) {
    rts = kRtsControlHandshake;
  } else if (!handshake) {
    // Without a kernel handshake, an RTS line that is off reads as disable. An RTS line that is on
    // reads as enable when the record said disable or handshake, and otherwise keeps the applied
    // mode, such as toggle.
    if ((lines & TIOCM_RTS) == 0) {
      rts = kRtsControlDisable;
    } else if (rts == kRtsControlDisable || rts == kRtsControlHandshake) {
      rts = kRtsControlEnable;
    }
  }
  s.flags = WithField(s.flags, kLineRtsControlMask, kLineRtsControlShift, rts);
  std::uint32_t dtr = DtrControl(applied);
  // DTR follows the same rule: off reads as disable, on turns an applied disable into enable, and
  // any other applied mode is kept.
  if ((lines & TIOCM_DTR) == 0) {
    dtr = kDtrControlDisable;
  } else if (dtr == kDtrControlDisable) {
    dtr = kDtrControlEnable;
  }
  s.flags = WithField(s.flags, kLineDtrControlMask, kLineDtrControlShift, dtr);
  out = s;
  return 0;
}

}  // namespace vornalite::serial::posix
