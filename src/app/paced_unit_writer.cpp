#include "app/paced_unit_writer.h"

#include <thread>

#include "serial/com_error.h"
#include "upload/upload_procedure.h"

namespace vornalite::app {
namespace {

using Clock = std::chrono::steady_clock;

// Below this the rest of a pause is slept out here rather than left to a
// timer, whose millisecond steps would stretch every pause.
constexpr auto kSleepOutBelow = std::chrono::milliseconds(2);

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
  const Clock::duration left = deadline_ - Clock::now();
  // A timer may come back early; the pause is never cut short for that.
  if (left >= kSleepOutBelow) {
    timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(left));
    return;
  }
  if (left > Clock::duration::zero())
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
  const Clock::duration left = deadline_ - Clock::now();
  timer_.start(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                        std::chrono::milliseconds::zero()));
}

void PacedUnitWriter::Finish(TOutcome outcome, std::exception_ptr failure) {
  timer_.stop();
  running_ = false;
  if (hooks_.finished)
    hooks_.finished(outcome, next_, std::move(failure));
}

}  // namespace vornalite::app
