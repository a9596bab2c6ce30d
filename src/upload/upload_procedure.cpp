#include "upload/upload_procedure.h"

#include <thread>

#include "db/db_query.h"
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
    port_.WriteData(unit.data(), static_cast<std::int32_t>(unit.size()));
    pause_(kUnitPause);
  }

 private:
  serial::TCustomComPort& port_;
  ProgressIndicator& progress_;
  const PauseFunction& pause_;
};

}  // namespace

void SleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void UploadChannelList(db::DbQuery& satellites, db::DbQuery& transponders,
                       serial::TCustomComPort& port, ProgressIndicator& progress,
                       const PauseFunction& pause) {
  bool suspended = false;
  try {
    progress.Show();
    progress.SetMaximum(transponders.RowCount());
    transponders.SuspendViews();
    suspended = true;
    port.OpenPort();
    PortSink sink(port, progress, pause);
    StreamChannelList(satellites, transponders, sink);
    transponders.FirstRow();
  } catch (...) {
    // Leaving the grid suspended would keep it deaf to the transponders for
    // the rest of the run; a visible bar would claim an upload still runs.
    if (suspended)
      transponders.ResumeViews();
    progress.Hide();
    throw;
  }
  transponders.ResumeViews();
  progress.Hide();
}

}  // namespace vornalite::upload
