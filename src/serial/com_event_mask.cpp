/*
 * Translates between the set of events a port watches and the device's 32-bit event mask, using
 * one kLineEv* bit per TComEvent. Both directions walk kDeliveryOrder, so each of the ten events
 * is tested exactly once.
 */
#include "serial/com_event_mask.h"

#include "serial/line_status.h"

namespace vornalite::serial {

std::uint32_t EventMaskBit(TComEvent event) {
  switch (event) {
    case TComEvent::evRxChar:
      return kLineEvRxChar;
    case TComEvent::evTxEmpty:
      return kLineEvTxEmpty;
    case TComEvent::evRxFlag:
      return kLineEvRxFlag;
    case TComEvent::evRing:
      return kLineEvRing;
    case TComEvent::evBreak:
      return kLineEvBreak;
    case TComEvent::evCTS:
      return kLineEvCts;
    case TComEvent::evDSR:
      return kLineEvDsr;
    case TComEvent::evError:
      return kLineEvErr;
    case TComEvent::evRLSD:
      return kLineEvRlsd;
    case TComEvent::evRx80Full:
      return kLineEvRx80Full;
  }
  // Reached only for a value that no case names. A bit of 0 adds nothing to a mask and never
  // matches one.
  return 0;
}

std::uint32_t EventMaskOf(TComEvents events) {
  std::uint32_t mask = 0;
  for (TComEvent event : kDeliveryOrder) {
    if (events.Contains(event)) {
      mask |= EventMaskBit(event);
    }
  }
  return mask;
}

TComEvents EventsOfMask(std::uint32_t mask) {
  TComEvents events;
  for (TComEvent event : kDeliveryOrder) {
    // Mask bits that belong to no event are never tested, so they drop out. For example,
    // kLineEvRxChar combined with an unknown bit gives just {evRxChar}.
    if ((mask & EventMaskBit(event)) != 0) {
      events.Include(event);
    }
  }
  return events;
}

}  // namespace vornalite::serial
