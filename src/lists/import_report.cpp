/*
 * Prints an import's result for the user. Unless brief, it first lists every note and skipped line
 * with its file and line. It then gives the totals read, imported and skipped, a count for each
 * skip reason, and how many frequencies were read as MHz. WriteImportedSatellites adds a line per
 * satellite.
 */
#include "lists/import_report.h"

#include <iomanip>
#include <ostream>
#include <string>

namespace vornalite::lists {

void WriteImportReport(const ImportReport& report, std::size_t files, bool brief,
                       std::ostream& out) {
  if (!brief) {
    for (const ReportLine& note : report.notes)
      out << note.file << ':' << note.line << ": " << note.text << '\n';
    for (const ReportLine& line : report.skipped_lines)
      out << line.file << ':' << line.line << ": " << line.text << '\n';
  }
  out << "Read " << report.entries << " transponders from " << files
      << (files == 1 ? " file" : " files") << ".\n"
      << "Imported " << report.imported << " transponders (" << report.satellites_added
      << " new satellites).\n"
      << "Skipped " << report.SkippedTotal() << " transponders.\n";
  // The index is the SkipReason value. Reasons with a zero count are left out, and setw(8)
  // right-aligns the counts.
  for (std::size_t i = 0; i < report.skipped.size(); ++i) {
    if (report.skipped[i] != 0)
      out << std::setw(8) << report.skipped[i] << "  " << SkipReasonText(static_cast<SkipReason>(i))
          << '\n';
  }
  // This is printed even when brief. Its count is the number of notes.
  if (!report.notes.empty())
    out << "Read " << report.notes.size() << " frequencies as MHz where kHz belonged.\n";
}

void WriteImportedSatellites(const ImportReport& report, std::ostream& out) {
  // An empty satellite name is shown as "(without a satellite)", and a count of 1 takes the
  // singular.
  for (const auto& [name, count] : report.imported_by_satellite)
    out << "  " << (name.empty() ? std::string("(without a satellite)") : name) << ": " << count
        << (count == 1 ? " transponder" : " transponders") << '\n';
}

}  // namespace vornalite::lists
