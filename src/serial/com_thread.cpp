#include "serial/com_thread.h"

#include <system_error>
#include <utility>

#include "serial/com_event_mask.h"
#include "serial/com_port.h"
#include "serial/delivery_call.h"

namespace vornalite::serial {
namespace {

// The watch whose thread this is, so that a close made by one of its own
// handlers (smNone) can tell that it must not wait for this thread's end.
thread_local const TComThread* current_watch = nullptr;

}  // namespace

TComThread::TComThread(TCustomComPort& port, std::shared_ptr<DeliveryQueue> queue,
                       std::shared_ptr<PortNotifier> notifier)
    : port_(port), sync_method_(port.sync_method_), queue_(std::move(queue)), notifier_(notifier) {
  try {
    const auto held = port_.UseDevice();
    port_.line_.SetEventMask(EventMaskOf(port_.events_));
  } catch (const std::system_error&) {
    // A device that cannot take the mask reports nothing here; the wait then
    // shows what the device still gives.
  }
  thread_ = std::thread([this] { Body(); });
}

void TComThread::Start() noexcept {
  started_.store(true, std::memory_order_release);
  started_.notify_one();
}

TComThread::~TComThread() {
  stop_.Raise();
  Start();  // a thread never started runs only to see the stop
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    if (awaited_) {
      awaited_->RequestStop();
    }
  }
  queue_->RunUntil([this] { return ended_.load(std::memory_order_acquire); });
  thread_.join();
}

bool TComThread::IsCurrentThread() const noexcept {
  return current_watch == this;
}

void TComThread::EndFromWithin() noexcept {
  stop_.Raise();
  EndWatch(/*stopped=*/true);
  watch_ended_ = true;
}

void TComThread::Body() noexcept {
  started_.wait(false, std::memory_order_acquire);
  current_watch = this;
  bool stopped = false;
  try {
    for (;;) {
      // A handler may have ended the watch and closed the device.
      if (stop_.IsRaised()) {
        stopped = true;
        break;
      }
      const LineWaitResult result = port_.line_.WaitEvent(stop_);
      if (result.stopped) {
        stopped = true;
        break;
      }
      if (const TComEvents events = EventsOfMask(result.events); !events.empty()) {
        Deliver(events);
      }
    }
  } catch (...) {
    // Ends the watch quietly: the port stays open and usable for transfers.
    error_ = std::current_exception();
  }
  if (!watch_ended_) {
    EndWatch(stopped);
  }
  current_watch = nullptr;
  ended_.store(true, std::memory_order_release);
  queue_->Wake();
}

void TComThread::EndWatch(bool stopped) noexcept {
  try {
    const auto held = port_.UseDevice();
    port_.line_.SetEventMask(0);
    // Only a close clears the input: after a failed delivery the port stays
    // open, and its owner may still read what arrived. The output is never
    // cleared: it holds bytes of writes that already reported success.
    if (stopped) {
      port_.line_.Purge(kPurgeRxClear);
    }
  } catch (...) {
    // The device is going or gone; there is nothing left to clear.
  }
}

}  // namespace vornalite::serial
