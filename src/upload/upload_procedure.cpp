#include "upload/upload_procedure.h"

#include <cerrno>
#include <thread>

#include "db/db_query.h"
#include "serial/com_error.h"
#include "serial/com_port.h"
#include "upload/channel_stream.h"

namespace vornalite::upload {
namespace {

// Writes each unit to the port and pauses after it; moves the progress
// before each transponder.
class PortSink : public UnitSink {
 public:
  PortSink(serial::TCustomComPort& port, ProgressIndicator& progress, const PauseFunction& pause)
      : port_(port), progress_(progress), pause_(pause) {}

  void TransponderStarting(int row_number) override { progress_.SetPosition(row_number); }
  void Write(const Unit& unit) override {
    WriteUnit(port_, unit);
    pause_(kUnitPause);
  }

 private:
  serial::TCustomComPort& port_;
  ProgressIndicator& progress_;
  const PauseFunction& pause_;
};

}  // namespace

void WriteUnit(serial::TCustomComPort& port, const Unit& unit) {
  // WriteData comes back short only when its write time-out ran out on a
  // stalled line.
  const std::int32_t written = port.WriteData(unit.data(), static_cast<std::int32_t>(unit.size()));
  if (written != static_cast<std::int32_t>(unit.size()))
    throw serial::EComPort(serial::port_error::kWriteFailed, ETIMEDOUT);
}

void LetGoOfVanishedDevice(serial::TCustomComPort& port, const serial::EComPort& error) noexcept {
  // The open handle of a device that went away can never write again, even
  // once the adapter is back under the same name. The write's error is what
  // the user sees, not a failure to close.
  const std::int32_t code = error.SystemErrorCode();
  if (code != EIO && code != ENXIO && code != ENODEV)
    return;
  try {
    port.ClosePort();
  } catch (...) {
  }
}

void SleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void UploadChannelList(db::DbQuery& satellites, db::DbQuery& transponders,
                       serial::TCustomComPort& port, ProgressIndicator& progress,
                       const PauseFunction& pause) {
  bool suspended = false;
  // Leaving the grid suspended would keep it deaf to the transponders for
  // the rest of the run; a visible bar would claim an upload still runs.
  const auto release = [&] {
    if (suspended)
      transponders.ResumeViews();
    progress.Hide();
  };
  try {
    progress.Show();
    progress.SetMaximum(transponders.RowCount());
    transponders.SuspendViews();
    suspended = true;
    // The device takes whatever arrives as a list, so a row that cannot be
    // read must fail the upload before its first byte goes out.
    CheckChannelList(satellites, transponders);
    port.OpenPort();
    PortSink sink(port, progress, pause);
    StreamChannelList(satellites, transponders, sink);
    transponders.FirstRow();
  } catch (const serial::EComPort& error) {
    LetGoOfVanishedDevice(port, error);
    release();
    throw;
  } catch (...) {
    release();
    throw;
  }
  release();
}

}  // namespace vornalite::upload
