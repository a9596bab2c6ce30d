#pragma once

#include <cstdint>

#include "serial/com_types.h"
#include "serial/enum_set.h"
#include "serial/line_status.h"

namespace vornalite::serial {

// The modem input lines as the port reports them, bit i for ordinal i.
enum class LineSignal : std::uint8_t { lsCTS, lsDSR, lsRing, lsRLSD };
using LineSignals = EnumSet<LineSignal, std::uint8_t>;

LineSignals LineSignalsFrom(const ModemLines& lines);

// The port's errors for a set of kLineErr* flags. A parity error counts only
// when the port checks parity: without checking, the device's parity verdict
// is noise the user did not ask for. Flags without a TComError are ignored.
TComErrors ComErrorsFromLineFlags(std::uint32_t flags, bool parity_check);

}  // namespace vornalite::serial
