#include "lists/list_export.h"

#include "lists/channel_read.h"
#include "lists/output_target.h"
#include "lists/replacing_file.h"

namespace vornalite::lists {

void WriteChannelList(const std::vector<StoredSatellite>& satellites, ExportFormat format,
                      std::ostream& out) {
  if (format == ExportFormat::efCsv)
    WriteChannelCsv(satellites, out);
  else
    WriteSatellitesXml(satellites, out);
}

void ExportChannelList(db::Engine& engine, ExportFormat format, const std::string& path,
                       const std::string& database) {
  RefuseDatabaseAsTarget(path, database);
  // Read before the target is made: a list that cannot be read leaves no
  // temporary file behind.
  const std::vector<StoredSatellite> satellites = ReadChannelList(engine);
  ReplacingFile target(path);
  WriteChannelList(satellites, format, target.Stream());
  target.Commit();
}

}  // namespace vornalite::lists
