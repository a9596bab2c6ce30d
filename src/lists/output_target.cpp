#include "lists/output_target.h"

#include <sys/stat.h>

#include "core/error.h"

namespace vornalite::lists {

void RefuseDatabaseAsTarget(const std::string& target, const std::string& database) {
  struct stat written {};
  if (::stat(target.c_str(), &written) != 0)
    return;  // a new file; or one that cannot be written, which the writer reports
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    struct stat kept {};
    if (::stat((database + suffix).c_str(), &kept) == 0 && kept.st_dev == written.st_dev &&
        kept.st_ino == written.st_ino)
      throw Error("cannot write '" + target + "': it is the channel list's own file " + database +
                  suffix + "; export to another file");
  }
}

}  // namespace vornalite::lists
