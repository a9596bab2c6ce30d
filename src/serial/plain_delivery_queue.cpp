#include <iostream>
#include <utility>

#include "serial/delivery_queue.h"

namespace vornalite::serial {

PlainDeliveryQueue::PlainDeliveryQueue(std::function<void()> announce,
                                       ExceptionHandler show_exception)
    : announce_(std::move(announce)), show_exception_(std::move(show_exception)) {}

void PlainDeliveryQueue::Post(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  if (announce_) {
    announce_();
  }
}

std::function<void()> PlainDeliveryQueue::TakeJob() {
  const std::lock_guard lock(mutex_);
  if (jobs_.empty()) {
    return {};
  }
  std::function<void()> job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

std::size_t PlainDeliveryQueue::RunPending() {
  std::size_t present = PendingCount();
  std::size_t ran = 0;
  // One at a time and unlocked while it runs: a job may post, or run the
  // queue again from a nested wait (a port closed by a notification handler).
  for (; present > 0; --present) {
    std::function<void()> job = TakeJob();
    if (!job) {
      break;
    }
    job();
    ++ran;
  }
  return ran;
}

void PlainDeliveryQueue::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    std::uint64_t wakes_seen = 0;
    {
      const std::lock_guard lock(mutex_);
      wakes_seen = wakes_;
    }
    // Asked unlocked: done() may look at state that a Wake follows. A Wake
    // after the snapshot above is seen by the wait below, so none is lost.
    if (done()) {
      return;
    }
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !jobs_.empty() || wakes_ != wakes_seen; });
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
    }
    if (job) {
      job();
    }
  }
}

void PlainDeliveryQueue::Wake() noexcept {
  {
    const std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

void PlainDeliveryQueue::ShowException(std::exception_ptr error) noexcept {
  if (show_exception_) {
    try {
      show_exception_(error);
    } catch (...) {
      // The display itself failed; there is nowhere further to go.
    }
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& shown) {
    std::cerr << shown.what() << '\n';
  } catch (...) {
    std::cerr << "unknown exception\n";
  }
}

std::size_t PlainDeliveryQueue::PendingCount() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace vornalite::serial
