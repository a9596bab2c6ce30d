#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

namespace vornalite::test {

// Another program, as far as a device can tell: a forked copy of the test
// process runs body, which sends its report with the function it is given;
// sending also holds everything the body opened until the parent releases the
// child. The child makes no threads (a forked copy of a threaded process must
// not) and ends with _exit, running no test teardown.
class ChildProcess {
 public:
  using ReportAndHold = std::function<void(const std::string& report)>;

  explicit ChildProcess(const std::function<void(const ReportAndHold&)>& body) {
    int report[2];
    int release[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    if (::pipe2(release, O_CLOEXEC) != 0) {
      ::close(report[0]);
      ::close(report[1]);
      throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      ::close(release[1]);
      const int out = report[1];
      const int in = release[0];
      try {
        body([out, in](const std::string& text) { SendAndHold(out, in, text); });
      } catch (...) {
        SendAndHold(out, in, "exception");
      }
      SendAndHold(out, in, "");
    }
    ::close(report[1]);
    ::close(release[0]);
    report_ = report[0];
    release_ = release[1];
    if (pid_ < 0) {
      Release();
      throw std::runtime_error("fork failed");
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    Release();
    ::close(report_);
  }

  // The body's text; empty when the child sent nothing within a few seconds.
  std::string Report() {
    std::string text;
    for (;;) {
      pollfd entry{report_, POLLIN, 0};
      if (::poll(&entry, 1, 5000) <= 0) {
        return text;
      }
      char buffer[256];
      const ssize_t n = ::read(report_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        return text;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Lets the child end, and waits until it has: what it held is free then.
  void Release() {
    if (release_ >= 0) {
      ::close(release_);
      release_ = -1;
    }
    if (pid_ > 0) {
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
    }
  }

 private:
  [[noreturn]] static void SendAndHold(int out, int in, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::write(out, text.data() + sent, text.size() - sent);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
    ::close(out);
    char byte = 0;
    while (::read(in, &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int report_ = -1;
  int release_ = -1;
};

}  // namespace vornalite::test
