#include <ostream>

#include "commands.h"
#include "db/schema.h"
#include "db/tables.h"

namespace vornalite::tool {

int RunInit(const std::vector<std::string>& args, std::ostream& out) {
  bool sample = false;
  for (const std::string& arg : args) {
    if (arg == "--sample") {
      sample = true;
    } else {
      throw UsageError{"init: unknown argument '" + arg + "'"};
    }
  }
  db::CreateChannelDatabase(db::kDatabaseFileName, sample);
  out << "Created " << db::kDatabaseFileName << (sample ? " with a sample channel list" : "")
      << "\n";
  return 0;
}

}  // namespace vornalite::tool
