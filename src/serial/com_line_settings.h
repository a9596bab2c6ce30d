#pragma once

#include <cstdint>

#include "serial/com_types.h"
#include "serial/line_settings.h"

namespace vornalite::serial {

class TCustomComPort;
class TComTimeouts;

// Bits per second that a rate value names; 0 for brCustom, whose rate is the
// port's CustomBaudRate.
std::uint32_t BaudRateValue(TBaudRate rate);

// The line settings record a port's settings amount to. Pure: the same
// settings give the same record, whether the port is open or not.
LineSettings BuildLineSettings(const TCustomComPort& port);

// Each field is the bit pattern of the signed setting, so -1 is all ones.
LineTimeouts BuildLineTimeouts(const TComTimeouts& timeouts);

}  // namespace vornalite::serial
