#include "serial/delivery_call.h"

#include <utility>

namespace vornalite::serial {

void DeliveryCall::Begin() {
  {
    const std::lock_guard lock(mutex_);
    begun_ = true;
  }
  changed_.notify_all();
}

void DeliveryCall::Finish(std::exception_ptr error) {
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = std::move(error);
  }
  changed_.notify_all();
}

void DeliveryCall::RequestStop() {
  {
    const std::lock_guard lock(mutex_);
    stop_requested_ = true;
    // Only a job that had begun before the stop is up the closing stack; one
    // that begins later is run by the close and must be waited for.
    abandoned_ = begun_ && !finished_;
  }
  changed_.notify_all();
}

bool DeliveryCall::StopRequested() const {
  const std::lock_guard lock(mutex_);
  return stop_requested_;
}

bool DeliveryCall::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_ || abandoned_; });
  return finished_;
}

std::exception_ptr DeliveryCall::error() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace vornalite::serial
