#include <utility>

#include "serial/com_event_mask.h"
#include "serial/com_port.h"
#include "serial/com_thread.h"
#include "serial/delivery_call.h"

namespace vornalite::serial {

void TComThread::DeliverEvents(TCustomComPort& port, TComEvents events, bool stop_when_closed) {
  for (TComEvent event : kDeliveryOrder) {
    if (stop_when_closed && !port.open_) {
      return;
    }
    if (events.Contains(event)) {
      DeliverEvent(port, event);
    }
  }
}

void TComThread::DeliverEvent(TCustomComPort& port, TComEvent event) {
  switch (event) {
    case TComEvent::evError:
      if (const TComErrors errors = port.ReadLineErrors(); !errors.empty()) {
        port.DoError(errors);
      }
      break;
    case TComEvent::evRxChar:
      // Bytes read since the wake-up are no longer waiting: nothing to announce.
      if (const std::int32_t count = port.PendingInputCount(); count > 0) {
        port.DoRxChar(count);
      }
      break;
    case TComEvent::evTxEmpty:
      port.DoTxEmpty();
      break;
    case TComEvent::evBreak:
      port.DoBreak();
      break;
    case TComEvent::evRing:
      port.DoRing();
      break;
    case TComEvent::evCTS:
      port.DoCTSChange(port.ReadLineSignals().Contains(LineSignal::lsCTS));
      break;
    case TComEvent::evDSR:
      port.DoDSRChange(port.ReadLineSignals().Contains(LineSignal::lsDSR));
      break;
    case TComEvent::evRxFlag:
      port.DoRxFlag();
      break;
    case TComEvent::evRLSD:
      port.DoRLSDChange(port.ReadLineSignals().Contains(LineSignal::lsRLSD));
      break;
    case TComEvent::evRx80Full:
      port.DoRx80Full();
      break;
  }
}

void TComThread::Deliver(TComEvents events) {
  switch (sync_method_) {
    case TSyncMethod::smThreadSync:
      DeliverOnOwner(events);
      break;
    case TSyncMethod::smWindowSync:
      DeliverThroughNotifier(events);
      break;
    case TSyncMethod::smNone:
      // A handler that closed the port leaves nothing to deliver to.
      DeliverEvents(port_, events, /*stop_when_closed=*/true);
      break;
  }
}

bool TComThread::HandOver(const std::shared_ptr<DeliveryCall>& call, std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    awaited_ = call;
    if (stopping_) {
      call->RequestStop();
    }
  }
  queue_->Post(std::move(job));
  const bool finished = call->Wait();
  const std::lock_guard lock(mutex_);
  awaited_.reset();
  return finished;
}

void TComThread::DeliverOnOwner(TComEvents events) {
  auto call = std::make_shared<DeliveryCall>();
  const bool finished = HandOver(call, [call, port = &port_, events] {
    call->Begin();
    std::exception_ptr error;
    try {
      // The owning thread reads the open flag safely; a handler that closed
      // the port leaves nothing to deliver to.
      DeliverEvents(*port, events, /*stop_when_closed=*/true);
    } catch (...) {
      error = std::current_exception();
    }
    call->Finish(error);
  });
  // Raised again here, it ends the watch as if the routine ran on this thread.
  if (finished) {
    if (const std::exception_ptr error = call->error()) {
      std::rethrow_exception(error);
    }
  }
}

void TComThread::DeliverThroughNotifier(TComEvents events) {
  for (TComEvent event : kDeliveryOrder) {
    if (!events.Contains(event)) {
      continue;
    }
    auto call = std::make_shared<DeliveryCall>();
    HandOver(call, [call, notifier = notifier_, queue = queue_, event] {
      // Answered before the step runs, so that the watch goes on meanwhile;
      // but not while the port is closing: the watch would then end and clear
      // the input before the step could report it.
      const bool answer_first = !call->StopRequested();
      if (answer_first) {
        call->Begin();
        call->Finish(nullptr);
      }
      const std::shared_ptr<PortNotifier> target = notifier.lock();
      if (target && target->port.open_) {
        try {
          DeliverEvent(target->port, event);
        } catch (...) {
          queue->ShowException(std::current_exception());
        }
      }
      if (!answer_first) {
        call->Begin();
        call->Finish(nullptr);
      }
    });
  }
}

}  // namespace vornalite::serial
