#include "app/paced_unit_writer.h"

#include <algorithm>
#include <thread>

#include "serial/com_error.h"
#include "upload/upload_procedure.h"

namespace vornalite::app {
namespace {

using Clock = std::chrono::steady_clock;

// The timer wakes this much before a pause ends, and the rest is slept out
// here. A timer counts in whole milliseconds and comes back only once the
// event loop has painted what was due (a whole window on a slow X server takes
// over 10 ms), either of which would stretch every pause and the whole list
// with it. The window still paints and takes input for four fifths of each
// pause.
constexpr auto kSleepOutBelow = std::chrono::milliseconds(20);

// Arms the timer to wake kSleepOutBelow before deadline.
void WakeBefore(QTimer& timer, std::chrono::steady_clock::time_point deadline) {
  const auto wake =
      std::chrono::floor<std::chrono::milliseconds>(deadline - Clock::now() - kSleepOutBelow);
  timer.start(std::max(wake, std::chrono::milliseconds::zero()));
}

}  // namespace

PacedUnitWriter::PacedUnitWriter(serial::TCustomComPort& port, THooks hooks)
    : port_(port), hooks_(std::move(hooks)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { PauseEnded(); });
}

void PacedUnitWriter::Start(std::vector<upload::Unit> units) {
  units_ = std::move(units);
  next_ = 0;
  cancel_ = false;
  running_ = true;
  if (units_.empty()) {
    Finish(TOutcome::woComplete);
    return;
  }
  WriteNext();
}

void PacedUnitWriter::PauseEnded() {
  // A timer may come back early; the pause is never cut short for that.
  if (deadline_ - Clock::now() > kSleepOutBelow) {
    WakeBefore(timer_, deadline_);
    return;
  }
  std::this_thread::sleep_until(deadline_);
  if (next_ == units_.size())
    Finish(TOutcome::woComplete);
  else if (cancel_)
    Finish(TOutcome::woCancelled);
  else
    WriteNext();
}

void PacedUnitWriter::WriteNext() {
  if (hooks_.unit_starting)
    hooks_.unit_starting(next_);
  try {
    upload::WriteUnit(port_, units_[next_]);
  } catch (const serial::EComPort& error) {
    upload::LetGoOfVanishedDevice(port_, error);
    Finish(TOutcome::woFailed, std::current_exception());
    return;
  } catch (...) {
    Finish(TOutcome::woFailed, std::current_exception());
    return;
  }
  deadline_ = Clock::now() + upload::kUnitPause;
  ++next_;
  if (hooks_.unit_sent)
    hooks_.unit_sent(next_);
  WakeBefore(timer_, deadline_);
}

void PacedUnitWriter::Finish(TOutcome outcome, std::exception_ptr failure) {
  timer_.stop();
  running_ = false;
  if (hooks_.finished)
    hooks_.finished(outcome, next_, std::move(failure));
}

}  // namespace vornalite::app
