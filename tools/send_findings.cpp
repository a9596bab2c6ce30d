/*
 * Writes each check finding as one text line behind the given prefix.
 */
#include "send_findings.h"

#include <ostream>

namespace vornalite::tool {

void PrintSendFindings(const std::vector<upload::SendFinding>& findings, std::ostream& out,
                       const std::string& prefix) {
  for (const upload::SendFinding& finding : findings) {
    out << prefix << finding.satellite;
    // A row of zero or less leaves out the transponder and row part.
    if (finding.row > 0)
      out << ": transponder \"" << finding.transponder << "\" (row " << finding.row << ")";
    out << ": " << finding.what << "; sends " << finding.sent << '\n';
  }
}

}  // namespace vornalite::tool
