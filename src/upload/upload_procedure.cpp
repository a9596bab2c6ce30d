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
    const std::int32_t written =
        port_.WriteData(unit.data(), static_cast<std::int32_t>(unit.size()));
    // WriteData comes back short only when its write time-out ran out on a
    // stalled line. The device then holds a broken list, and going on would
    // report as sent a list that it never got.
    if (written != static_cast<std::int32_t>(unit.size()))
      throw serial::EComPort(serial::port_error::kWriteFailed, ETIMEDOUT);
    pause_(kUnitPause);
  }

 private:
  serial::TCustomComPort& port_;
  ProgressIndicator& progress_;
  const PauseFunction& pause_;
};

// The device behind the port is gone (a pulled USB adapter, a hung-up
// line): the open handle can never write again, even once the adapter is
// back under the same name.
bool DeviceGone(const serial::EComPort& error) {
  const std::int32_t code = error.SystemErrorCode();
  return code == EIO || code == ENXIO || code == ENODEV;
}

}  // namespace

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
    // Closing a port whose device went away lets the next "Gönder" open the
    // device anew once it is back, instead of failing on the dead handle
    // until the program restarts. The write's error is what the user sees.
    if (DeviceGone(error)) {
      try {
        port.ClosePort();
      } catch (const Error&) {
      }
    }
    release();
    throw;
  } catch (...) {
    release();
    throw;
  }
  release();
}

}  // namespace vornalite::upload
