#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "serial/com_types.h"
#include "serial/delivery_queue.h"
#include "serial/stop_signal.h"

namespace vornalite::serial {

class TCustomComPort;
class DeliveryCall;

// The target of smWindowSync deliveries, owned by the port from open to
// close. A delivery that runs after it is gone does nothing.
struct PortNotifier {
  TCustomComPort& port;
};

// Watches the line events of an open port and delivers them through the
// port's notification calls, on the thread that the port's SyncMethod
// selects. Made by OpenPort and destroyed by ClosePort, on the port's owning
// thread, while the device is open.
class TComThread {
 public:
  // Sets the device's event mask from the port's Events and makes the thread,
  // which waits for Start before it watches. std::system_error when no
  // thread can be started; nothing runs then.
  TComThread(TCustomComPort& port, std::shared_ptr<DeliveryQueue> queue,
             std::shared_ptr<PortNotifier> notifier);
  TComThread(const TComThread&) = delete;
  TComThread& operator=(const TComThread&) = delete;
  // Stops the watch and waits for the thread's end, running meanwhile the
  // deliveries handed to this (the owning) thread, so that one pending now
  // completes first and none can hold the close.
  ~TComThread();

  // False once watching ended: stopped, or ended by an exception that left a
  // delivery (kept here, never shown).
  bool Running() const noexcept { return !ended_.load(std::memory_order_acquire); }

  // Lets the thread watch; what the caller did before is seen by it.
  void Start() noexcept;

  // Whether the caller runs on this watch's thread (a handler under smNone).
  bool IsCurrentThread() const noexcept;
  // On this watch's thread only: ends the watch now, as a stop would (event
  // mask cleared, input cleared); the thread ends once the running delivery
  // returns. The object must then live on until another thread destroys it.
  void EndFromWithin() noexcept;

  // The delivery routine for one wake-up's events, in the delivery order, on
  // the calling thread. With stop_when_closed, steps after a handler closed
  // the port are skipped.
  static void DeliverEvents(TCustomComPort& port, TComEvents events, bool stop_when_closed);
  // The single step of one event.
  static void DeliverEvent(TCustomComPort& port, TComEvent event);

 private:
  void Body() noexcept;
  void EndWatch(bool stopped) noexcept;
  void Deliver(TComEvents events);
  void DeliverOnOwner(TComEvents events);
  void DeliverThroughNotifier(TComEvents events);
  // Posts job and waits for call; true when the job ended.
  bool HandOver(const std::shared_ptr<DeliveryCall>& call, std::function<void()> job);

  TCustomComPort& port_;
  const TSyncMethod sync_method_;
  const std::shared_ptr<DeliveryQueue> queue_;
  const std::weak_ptr<PortNotifier> notifier_;
  StopSignal stop_;
  std::mutex mutex_;
  bool stopping_ = false;                  // guarded by mutex_
  std::shared_ptr<DeliveryCall> awaited_;  // guarded by mutex_
  std::atomic<bool> started_ = false;
  std::atomic<bool> ended_ = false;
  bool watch_ended_ = false;  // this thread only: EndWatch already ran
  std::exception_ptr error_;  // what ended the watch, dropped with the object
  std::thread thread_;        // last: it starts once everything it uses exists
};

}  // namespace vornalite::serial
