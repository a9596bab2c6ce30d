#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

namespace vornalite::serial {

// Ends the test program when the steps in its scope take far too long: a
// deadlock would otherwise stall the whole run without saying where.
class HangGuard {
 public:
  explicit HangGuard(std::string what, std::chrono::seconds limit = std::chrono::seconds(20))
      : watcher_([what = std::move(what), limit](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any never;
          std::unique_lock lock(mutex);
          if (!never.wait_for(lock, stop, limit, [&] { return stop.stop_requested(); })) {
            std::fprintf(stderr, "hung: %s\n", what.c_str());
            std::_Exit(3);
          }
        }) {}

 private:
  std::jthread watcher_;
};

}  // namespace vornalite::serial
