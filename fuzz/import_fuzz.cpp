// libFuzzer target: arbitrary bytes as a file given to "vornalite-tool
// import". Every reader either refuses the file with the program's error or
// yields satellites whose names are UTF-8 without NUL, within their columns;
// the import stores a scan table's or satellites.xml's entries within the
// channel list's limits (the list's own CSV as it stands); a failed import
// leaves the list as it was; and what was stored comes back whole through
// the CSV export.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "db/codepage.h"
#include "db/engine.h"
#include "db/schema.h"
#include "db/tables.h"
#include "lists/channel_csv.h"
#include "lists/channel_import.h"
#include "lists/channel_read.h"
#include "lists/list_readers.h"
#include "scratch_dir.h"

namespace {

using namespace vornalite;  // NOLINT: a target's one function
using fuzz::Finding;
using fuzz::Scratch;
using lists::SourceSatellite;
using lists::StoredSatellite;

// One channel list for the whole process, emptied after each input.
db::Engine& ChannelList() {
  static const std::string path = [] {
    const std::string file = Scratch().File("Vornalite.mdb");
    db::CreateChannelDatabase(file, /*with_sample=*/false);
    return file;
  }();
  static db::Engine engine;
  if (!engine.IsOpen())
    engine.Open(path, std::chrono::milliseconds(0));
  return engine;
}

void Empty(db::Engine& engine) {
  engine.Execute("DELETE FROM Transponders");
  engine.Execute("DELETE FROM Satalites");
}

bool Fits(const std::optional<std::string>& text, int width) {
  return !text || db::Utf8Length(*text) <= static_cast<std::size_t>(width);
}

bool IsText(const std::optional<std::string>& text) {
  return !text ||
         (db::Utf8ValidLength(*text) == text->size() && text->find('\0') == std::string::npos);
}

// The list's own CSV is stored as it stands, values the grid refuses
// included; only the other formats are held to the grid's limits.
bool IsOwnCsv(const std::vector<SourceSatellite>& satellites) {
  for (const SourceSatellite& satellite : satellites) {
    if (satellite.keep_when_empty || !satellite.listed)
      return true;
  }
  return false;
}

void CheckRead(const std::vector<SourceSatellite>& satellites) {
  for (const SourceSatellite& satellite : satellites) {
    if (!Fits(satellite.name, db::kSatelliteNameWidth))
      Finding("a satellite name wider than its column");
    if (!IsText(satellite.name))
      Finding("a satellite name that is not UTF-8 without NUL");
    for (const lists::SourceTransponder& transponder : satellite.transponders) {
      if (transponder.line < 1)
        Finding("a transponder without its line");
      if (transponder.exact) {
        if (!Fits(transponder.exact->name, db::kTransponderNameWidth) ||
            !Fits(transponder.exact->polarisation, db::kPolarisationWidth))
          Finding("a CSV text wider than its column");
        if (!IsText(transponder.exact->name) || !IsText(transponder.exact->polarisation))
          Finding("a CSV text that is not UTF-8 without NUL");
        continue;
      }
      if (transponder.frequency_khz < 0 || transponder.symbol_rate < 0)
        Finding("a negative frequency or symbol rate");
      if (transponder.polarisation &&
          std::string_view("HVLR").find(*transponder.polarisation) == std::string_view::npos)
        Finding("a polarisation other than H, V, L, R");
      if (transponder.has_own_name && !Fits(transponder.own_name, db::kTransponderNameWidth))
        Finding("a transponder name wider than its column");
    }
  }
}

void CheckStored(const std::vector<StoredSatellite>& satellites, bool own_csv) {
  for (const StoredSatellite& satellite : satellites) {
    if (!Fits(satellite.name, db::kSatelliteNameWidth))
      Finding("a stored satellite name wider than its column");
    if (satellite.id && (*satellite.id < -32768 || *satellite.id > 32767))
      Finding("a stored satellite ID past the 16-bit column");
    for (const lists::StoredTransponder& transponder : satellite.transponders) {
      if (!Fits(transponder.name, db::kTransponderNameWidth))
        Finding("a stored transponder name wider than its column");
      if (!transponder.id || *transponder.id < -32768 || *transponder.id > 32767)
        Finding("a stored transponder ID missing or past the 16-bit column");
      if (own_csv)
        continue;
      if (!transponder.frequency || *transponder.frequency < db::kMinFrequency ||
          *transponder.frequency > db::kMaxFrequency)
        Finding("a stored frequency outside what the grid admits");
      if (!transponder.symbolrate || *transponder.symbolrate < db::kMinSymbolrate ||
          *transponder.symbolrate > db::kMaxSymbolrate)
        Finding("a stored symbol rate outside what the grid admits");
      if (transponder.polarisation && *transponder.polarisation != "Hor" &&
          *transponder.polarisation != "Ver")
        Finding("a stored polarisation other than Hor and Ver");
    }
  }
}

std::size_t TransponderCount(const std::vector<SourceSatellite>& satellites) {
  std::size_t count = 0;
  for (const SourceSatellite& satellite : satellites)
    count += satellite.transponders.size();
  return count;
}

bool Same(const std::vector<StoredSatellite>& a, const std::vector<StoredSatellite>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].listed != b[i].listed || a[i].name != b[i].name ||
        a[i].transponders.size() != b[i].transponders.size())
      return false;
    for (std::size_t j = 0; j < a[i].transponders.size(); ++j) {
      const lists::StoredTransponder& x = a[i].transponders[j];
      const lists::StoredTransponder& y = b[i].transponders[j];
      if (x.id != y.id || x.name != y.name || x.frequency != y.frequency ||
          x.polarisation != y.polarisation || x.symbolrate != y.symbolrate)
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Named like a scan table, so that the name is fitted to the column.
  const std::string file = Scratch().File("Eutelsat-Hot-Bird-13.0E");
  fuzz::WriteFileBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<SourceSatellite> satellites;
  try {
    satellites = lists::ReadSourceFile(file);
  } catch (const Error&) {
    return 0;
  }
  CheckRead(satellites);

  db::Engine& engine = ChannelList();
  try {
    const lists::ImportReport report = lists::ImportSatellites(engine, satellites);
    if (report.entries != TransponderCount(satellites) ||
        report.imported + report.SkippedTotal() != report.entries ||
        report.skipped_lines.size() != report.SkippedTotal())
      Finding("the import's summary does not add up");
  } catch (const Error&) {
    if (!lists::ReadChannelList(ChannelList()).empty())
      Finding("a failed import changed the channel list");
    return 0;
  }
  const std::vector<StoredSatellite> stored = lists::ReadChannelList(engine);
  CheckStored(stored, IsOwnCsv(satellites));
  Empty(engine);

  // The list as export writes it imports into an empty list as it was.
  std::ostringstream csv;
  lists::WriteChannelCsv(stored, csv);
  try {
    lists::ImportSatellites(engine, lists::ReadChannelCsv("export.csv", csv.str()));
  } catch (const Error& error) {
    Finding(std::string("the exported list does not import: ") + error.what() + "\n" + csv.str());
  }
  if (!Same(lists::ReadChannelList(engine), stored))
    Finding("the exported list imports as a different list:\n" + csv.str());
  Empty(engine);
  return 0;
}
