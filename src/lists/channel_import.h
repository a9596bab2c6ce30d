#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "db/engine.h"
#include "lists/source_list.h"

namespace vornalite::lists {

// Why a transponder of a source file was not stored.
enum class SkipReason : std::size_t {
  srCircular,    // the device knows only horizontal and vertical
  srFrequency,   // outside what the grid admits
  srSymbolRate,  // outside what the grid admits
  srDuplicate,   // every stored value equal to a transponder already there
  srCount
};

const char* SkipReasonText(SkipReason reason);

struct ReportLine {
  std::string file;
  int line = 0;
  std::string text;
};

struct ImportReport {
  std::size_t entries = 0;  // transponders read from the files
  std::size_t imported = 0;
  std::size_t satellites_added = 0;
  std::array<std::size_t, static_cast<std::size_t>(SkipReason::srCount)> skipped{};
  std::vector<ReportLine> skipped_lines;
  std::vector<ReportLine> notes;  // values read in another unit
  // How many transponders each satellite received, in the order of the
  // files; "" names the transponders without a satellite.
  std::vector<std::pair<std::string, std::size_t>> imported_by_satellite;

  std::size_t SkippedTotal() const;
};

// Stores the satellites and their transponders in one transaction: a
// satellite joins the first stored satellite of the same name, or is added
// after the others. Throws on a database failure, after rolling back, so the
// file is left as it was.
ImportReport ImportSatellites(db::Engine& engine, const std::vector<SourceSatellite>& satellites);

}  // namespace vornalite::lists
