#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace vornalite::serial {

// The owning thread's side of the line event deliveries: how the monitoring
// thread has a job run on the thread that owns the port, and how that thread
// keeps running jobs while it waits for the monitoring thread to end. The
// serial library knows no event loop; the program implements this on its own
// (see PlainDeliveryQueue for the contract in plain form).
//
// Jobs never throw: the library catches what a notification raises inside
// the job and routes it itself.
class DeliveryQueue {
 public:
  DeliveryQueue() = default;
  DeliveryQueue(const DeliveryQueue&) = delete;
  DeliveryQueue& operator=(const DeliveryQueue&) = delete;
  virtual ~DeliveryQueue() = default;

  // Any thread. Queues job to run later on the owning thread, in the order
  // posted, and returns at once.
  virtual void Post(std::function<void()> job) = 0;

  // Owning thread, blocking. Runs the queued jobs, and those posted
  // meanwhile, until done() is true; between jobs it sleeps until a job is
  // posted or Wake is called. done() is asked before each sleep. Must not
  // throw: a port that is closing calls it and has no way to report.
  virtual void RunUntil(const std::function<bool()>& done) = 0;

  // Any thread. Makes a RunUntil that sleeps ask done() again.
  virtual void Wake() noexcept = 0;

  // Owning thread. Shows an exception that a notification raised where no
  // caller can take it, as the program does with any unhandled exception.
  virtual void ShowException(std::exception_ptr error) noexcept = 0;
};

// The queue in plain C++: a locked list of jobs. Its owner runs the jobs with
// RunPending when it has time (as an event loop would); a port that is closing
// runs them through RunUntil. A queue whose owner never calls RunPending is
// valid: each delivery then waits for the close, as one whose owner is busy.
class PlainDeliveryQueue : public DeliveryQueue {
 public:
  using ExceptionHandler = std::function<void(std::exception_ptr)>;

  // announce, when set, is called after each Post on the posting thread, so
  // that an event loop can be asked to call RunPending. show_exception
  // defaults to writing the exception's message to standard error.
  explicit PlainDeliveryQueue(std::function<void()> announce = {},
                              ExceptionHandler show_exception = {});

  void Post(std::function<void()> job) override;
  void RunUntil(const std::function<bool()>& done) override;
  void Wake() noexcept override;
  void ShowException(std::exception_ptr error) noexcept override;

  // Owning thread. Runs the jobs queued at the call (not those they cause to
  // be posted, so a steady stream cannot hold the caller) and returns how many
  // ran. May be called from within a job.
  std::size_t RunPending();
  // Jobs posted and not yet taken to run.
  std::size_t PendingCount() const;

 private:
  // Takes the first job, or nothing when the list is empty.
  std::function<void()> TakeJob();

  std::function<void()> announce_;
  ExceptionHandler show_exception_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  std::uint64_t wakes_ = 0;
};

}  // namespace vornalite::serial
