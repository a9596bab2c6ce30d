#pragma once

#include <array>
#include <cstdint>

#include "serial/com_types.h"

namespace vornalite::serial {

// The device's event mask bit of each event (kLineEv* values); also the code
// that travels with an event delivered one at a time.
std::uint32_t EventMaskBit(TComEvent event);

// Both directions of the mapping; mask bits that name no event are ignored.
std::uint32_t EventMaskOf(TComEvents events);
TComEvents EventsOfMask(std::uint32_t mask);

// The order in which one wake-up's events are delivered: errors first, so
// that a handler sees them before the bytes they spoiled.
inline constexpr std::array<TComEvent, 10> kDeliveryOrder = {
    TComEvent::evError, TComEvent::evRxChar,   TComEvent::evTxEmpty, TComEvent::evBreak,
    TComEvent::evRing,  TComEvent::evCTS,      TComEvent::evDSR,     TComEvent::evRxFlag,
    TComEvent::evRLSD,  TComEvent::evRx80Full,
};

}  // namespace vornalite::serial
