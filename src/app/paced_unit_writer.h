#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

#include "upload/stream.h"

namespace vornalite::serial {
class TCustomComPort;
}

namespace vornalite::app {

// Writes units to the port one at a time from the event loop, so that the
// window paints and takes its commands between them. Each unit's pause runs
// to a deadline the full unit pause after its write returned: a late unit
// never shortens the next pause, and the device gets its time after every
// unit. The write itself blocks this thread, at most for the port's write
// time-out on a stalled line, which then fails the send.
class PacedUnitWriter : public QObject {
 public:
  enum class TOutcome { woComplete, woCancelled, woFailed };

  struct THooks {
    // Before unit index (0-based) goes out.
    std::function<void(std::size_t index)> unit_starting;
    // After a unit was written whole; sent counts the units out so far.
    std::function<void(std::size_t sent)> unit_sent;
    // Once, when the writer stops; failure holds the write's error.
    std::function<void(TOutcome outcome, std::size_t sent, std::exception_ptr failure)> finished;
  };

  PacedUnitWriter(serial::TCustomComPort& port, THooks hooks);

  // Writes the first unit at once and the others as their pauses end.
  void Start(std::vector<upload::Unit> units);
  // Stops once the unit being sent has gone out and had its pause; a unit is
  // never cut.
  void Cancel() { cancel_ = true; }
  bool Running() const { return running_; }

 private:
  void PauseEnded();
  void WriteNext();
  void Finish(TOutcome outcome, std::exception_ptr failure = nullptr);

  serial::TCustomComPort& port_;
  THooks hooks_;
  QTimer timer_;
  std::vector<upload::Unit> units_;
  std::size_t next_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  bool cancel_ = false;
  bool running_ = false;
};

}  // namespace vornalite::app
