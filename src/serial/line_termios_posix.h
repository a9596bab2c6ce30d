#pragma once

#include <memory>

#include "serial/line_settings.h"

namespace vornalite::serial::posix {

// Turns the line settings record into the terminal's settings and back. Each
// returns 0 or the errno value of the failing call.
//
// What this system's terminals cannot do is approximated: DSR output flow,
// DSR sensitivity, continuing after XOFF and the XON/XOFF limits have no
// counterpart and are left to the line; CTS output flow and RTS handshake
// share the kernel's one CTS/RTS handshake; DTR handshake and RTS toggle hold
// the line on; 1.5 stop bits are the UART's long stop bit (1.5 with five data
// bits); a parity-error character reads as #0 whatever the replacement.

// The terminal settings found at open, to be put back at close.
struct SavedTerminal;
struct SavedTerminalDeleter {
  void operator()(SavedTerminal* saved) const noexcept;
};
using SavedTerminalPtr = std::unique_ptr<SavedTerminal, SavedTerminalDeleter>;
int SaveTerminal(int fd, SavedTerminalPtr& out);
void RestoreTerminal(int fd, const SavedTerminal& saved) noexcept;

int MakeTerminalRaw(int fd);
int ApplyTerminalSettings(int fd, const LineSettings& settings);
// applied: the record last sent, for the values the kernel does not keep.
int ReadTerminalSettings(int fd, const LineSettings& applied, LineSettings& out);

}  // namespace vornalite::serial::posix
