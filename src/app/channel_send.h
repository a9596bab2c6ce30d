#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vornalite::db {
class EditSession;
}
namespace vornalite::serial {
class TCustomComPort;
}

namespace vornalite::app {

class PacedUnitWriter;
class ProgressBarIndicator;

// The window's "Gönder": the whole list is read and encoded first, then sent
// unit by unit from the event loop, so that the window paints and can stop
// the send meanwhile. The grid does not follow the transponders until the
// send ends; the window's own controls are the caller's (set_sending). After
// a complete send a record of what the receiver holds goes to the uploads
// folder beside the database.
class ChannelSend {
 public:
  struct TWindowParts {
    db::EditSession& session;
    serial::TCustomComPort& port;
    ProgressBarIndicator& progress;
    // true when the send starts, false when it ends, whichever way.
    std::function<void(bool sending)> set_sending;
    // After the send ended and everything was let go (and its message shown).
    std::function<void()> ended;
  };

  explicit ChannelSend(TWindowParts parts);
  ChannelSend(const ChannelSend&) = delete;
  ChannelSend& operator=(const ChannelSend&) = delete;
  ~ChannelSend();

  // Shows the progress, reads and encodes the list, opens the port if it is
  // not open and writes the first unit. A failure before that first write
  // lets everything go and propagates; later ones are shown when they end the
  // send.
  void Start();
  // Stops after the unit being sent; says how many went out. quietly: the
  // user already knows (the window is closing).
  void Cancel(bool quietly = false);
  bool Running() const;

 private:
  void Release() noexcept;
  void Ended(int outcome, std::size_t sent, std::exception_ptr failure);
  QString ProgressText(std::size_t sent) const;
  void WriteRecord();

  TWindowParts parts_;
  std::unique_ptr<PacedUnitWriter> writer_;
  std::vector<int> rows_;
  std::string bytes_;
  std::string csv_;
  std::exception_ptr csv_failure_;
  bool suspended_ = false;
  bool quiet_ = false;
};

// The folder of the records of complete sends: "uploads" beside the
// database file that the session opens.
std::string UploadsFolder(db::EditSession& session);

}  // namespace vornalite::app
