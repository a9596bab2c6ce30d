/*
 * Converts raw device status into the port's own sets. The four modem-line flags become
 * LineSignals, and the kLineErr* flags become TComErrors through a fixed table of eight pairs.
 */
#include "serial/com_line_status.h"

#include <array>
#include <utility>

namespace vornalite::serial {

LineSignals LineSignalsFrom(const ModemLines& lines) {
  LineSignals signals;
  if (lines.cts) {
    signals.Include(LineSignal::lsCTS);
  }
  if (lines.dsr) {
    signals.Include(LineSignal::lsDSR);
  }
  if (lines.ring) {
    signals.Include(LineSignal::lsRing);
  }
  if (lines.rlsd) {
    signals.Include(LineSignal::lsRLSD);
  }
  return signals;
}

TComErrors ComErrorsFromLineFlags(std::uint32_t flags, bool parity_check) {
  constexpr std::array<std::pair<std::uint32_t, TComError>, 8> kMapping = {{
      {kLineErrFrame, TComError::ceFrame},
      {kLineErrRxParity, TComError::ceRxParity},
      {kLineErrOverrun, TComError::ceOverrun},
      {kLineErrRxOver, TComError::ceRxOver},
      {kLineErrTxFull, TComError::ceTxFull},
      {kLineErrBreak, TComError::ceBreak},
      {kLineErrIO, TComError::ceIO},
      {kLineErrMode, TComError::ceMode},
  }};
  // Clearing the bit before the loop is what drops the parity error. For example, frame and parity
  // bits with parity_check false give {ceFrame}.
  if (!parity_check) {
    flags &= ~kLineErrRxParity;
  }
  TComErrors errors;
  // Each pair is tested on its own, so several flags give several errors, and flags outside the
  // eight give none.
  for (const auto& [flag, error] : kMapping) {
    if ((flags & flag) != 0) {
      errors.Include(error);
    }
  }
  return errors;
}

}  // namespace vornalite::serial
