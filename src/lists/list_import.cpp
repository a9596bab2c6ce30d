/*
 * Reads every file first, moving each file's satellites into one list in file order. It then
 * passes the whole list to ImportSatellites in a single call, so a read failure throws before
 * anything is stored.
 */
#include "lists/list_import.h"

#include <iterator>

namespace vornalite::lists {

ImportReport ImportFiles(db::Engine& engine, const std::vector<std::string>& files,
                         CsvEncoding csv_encoding) {
  std::vector<SourceSatellite> satellites;
  for (const std::string& file : files) {
    std::vector<SourceSatellite> read = ReadSourceFile(file, csv_encoding);
    satellites.insert(satellites.end(), std::make_move_iterator(read.begin()),
                      std::make_move_iterator(read.end()));
  }
  return ImportSatellites(engine, satellites);
}

}  // namespace vornalite::lists
