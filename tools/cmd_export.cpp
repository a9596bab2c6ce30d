#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "core/error.h"
#include "db/tables.h"
#include "lists/channel_read.h"
#include "lists/output_target.h"

namespace vornalite::tool {
namespace {

// A file written beside its destination and renamed over it once complete,
// so that a failure never leaves a half-written list under the name.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path) : path_(std::move(path)), temp_(path_ + ".XXXXXX") {
    const int fd = ::mkstemp(temp_.data());
    if (fd < 0)
      throw vornalite::Error("cannot write '" + path_ + "': " + std::strerror(errno));
    ::close(fd);
    stream_.open(temp_, std::ios::binary | std::ios::trunc);
  }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() {
    if (!done_)
      ::unlink(temp_.c_str());
  }

  std::ostream& Stream() { return stream_; }

  void Commit() {
    stream_.close();
    if (!stream_)
      throw vornalite::Error("cannot write '" + path_ + "'");
    ::chmod(temp_.c_str(), 0644);
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
      throw vornalite::Error("cannot write '" + path_ + "': " + std::strerror(errno));
    done_ = true;
  }

 private:
  std::string path_;
  std::string temp_;
  std::ofstream stream_;
  bool done_ = false;
};

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Export the channel list of Vornalite.mdb", "export"};
  std::string format;
  std::string file;
  app.add_option("--format", format, "csv or satellites-xml")
      ->required()
      ->check(CLI::IsMember({"csv", "satellites-xml"}));
  app.add_option("FILE", file, "where to write (standard output without it)");
  if (!ParseCommandLine(app, args, out))
    return 0;

  db::Engine engine;
  engine.Open(db::kDatabaseFileName, std::chrono::milliseconds(3000), db::OpenMode::omReadOnly);
  const std::vector<lists::StoredSatellite> satellites = lists::ReadChannelList(engine);
  const auto write = [&](std::ostream& stream) {
    if (format == "csv")
      lists::WriteChannelCsv(satellites, stream);
    else
      lists::WriteSatellitesXml(satellites, stream);
  };
  if (file.empty()) {
    write(out);
    out.flush();
    if (!out)
      throw vornalite::Error("cannot write the list to the output");
    return 0;
  }
  lists::RefuseDatabaseAsTarget(file, db::kDatabaseFileName);
  ReplacingFile target(file);
  write(target.Stream());
  target.Commit();
  return 0;
}

}  // namespace vornalite::tool
