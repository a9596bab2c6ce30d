#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>

namespace vornalite::serial {

// One hand-over of a delivery from the monitoring thread to the owning
// thread. Shared by the monitoring thread, which waits, and the job, which
// runs on the owning thread, so that either may outlive the other.
class DeliveryCall {
 public:
  // Owning thread: the job has begun, and has ended with error (or none).
  void Begin();
  void Finish(std::exception_ptr error);

  // Owning thread, closing the port: a job that has begun but not ended can
  // only be further up the closing thread's own stack (a handler that closes
  // the port), so the monitoring thread must stop waiting for it.
  void RequestStop();
  bool StopRequested() const;

  // Monitoring thread. Waits until the job ended, or until a stop found it
  // begun and not ended; true when it ended. A job that begins after the stop
  // is waited for: the close runs it.
  bool Wait();
  std::exception_ptr error() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool begun_ = false;
  bool finished_ = false;
  bool stop_requested_ = false;
  bool abandoned_ = false;
  std::exception_ptr error_;
};

}  // namespace vornalite::serial
