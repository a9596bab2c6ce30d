/*
 * Starts msgfmt through posix_spawn, with the compiled-in VORNALITE_MSGFMT_PATH as both the
 * program and argv[0], and blocks until it ends. A failure to spawn, a failed wait, or an exit
 * that is abnormal or non-zero becomes an exception.
 */
#include "support/msgfmt.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace vornalite::test {

void RunMsgfmt(std::vector<std::string> args) {
  args.insert(args.begin(), VORNALITE_MSGFMT_PATH);
  std::vector<char*> argv;
  // The argv entries point into args, which must stay alive and unchanged until posix_spawn has
  // returned.
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawned != 0)
    throw std::system_error(spawned, std::generic_category(), "cannot run " + args[0]);
  int status = 0;
  // EINTR only repeats the wait; any other waitpid error throws.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "waitpid msgfmt");
  }
  // The last argument is named in the message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("msgfmt failed on " + args.back());
}

}  // namespace vornalite::test
