#pragma once

#include <chrono>
#include <functional>

#include "upload/stream.h"

namespace vornalite::db {
class DbQuery;
}
namespace vornalite::serial {
class EComPort;
class TCustomComPort;
}  // namespace vornalite::serial

namespace vornalite::upload {

// What the upload shows of its progress; the main window's progress bar, or
// a bar on the terminal.
class ProgressIndicator {
 public:
  virtual ~ProgressIndicator() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
};

// The pause after every unit, so that the device can store it.
inline constexpr std::chrono::milliseconds kUnitPause{100};

// Pauses the calling thread; tests put a recorder in its place.
using PauseFunction = std::function<void(std::chrono::milliseconds)>;
void SleepFor(std::chrono::milliseconds duration);

// Writes one unit whole. A unit that the port takes only in part within its
// write time-out fails with EComPort code 2 and the system code ETIMEDOUT: the
// device would hold a broken list, and going on would report as sent a list
// that it never got.
void WriteUnit(serial::TCustomComPort& port, const Unit& unit);

// After a failed write: when the device behind the port is gone (a pulled
// USB adapter, a hung-up line), closes the port, so that the next send opens
// the device anew once it is back instead of failing on the dead handle.
void LetGoOfVanishedDevice(serial::TCustomComPort& port, const serial::EComPort& error) noexcept;

// Sends the whole channel list to the device: shows the progress with the
// transponder count as its maximum, keeps the transponder grid from following
// the walk, reads and encodes every row once without sending (CheckChannelList),
// opens the port if it is not open, writes the preamble and one record per
// satellite and per transponder, each followed by a pause, then returns the
// transponders to their first row, lets the grid read everything again and
// hides the progress.
//
// A unit that the port takes only in part within its write time-out fails the
// upload with EComPort code 2 and the system code ETIMEDOUT.
//
// Any failure ends the upload at that step; the grid is let go and the
// progress hidden all the same, and the error goes on to the caller as it
// was. The bytes already sent stay sent.
void UploadChannelList(db::DbQuery& satellites, db::DbQuery& transponders,
                       serial::TCustomComPort& port, ProgressIndicator& progress,
                       const PauseFunction& pause = SleepFor);

}  // namespace vornalite::upload
