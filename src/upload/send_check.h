#pragma once

#include <string>
#include <vector>

namespace vornalite::db {
class DbQuery;
}

namespace vornalite::upload {

// One thing in the list that the receiver cannot take as the user meant it.
struct SendFinding {
  std::string satellite;    // the satellite's name, or which SatID names none
  std::string transponder;  // the transponder's name; empty for a satellite
  int row = 0;              // the transponder's 1-based place in the upload; 0 for a satellite
  std::string what;         // what is wrong
  std::string sent;         // what the receiver gets instead, read back from the record
};

// Walks both queries exactly as the upload does (a changed row still being
// edited is posted first, as the upload posts it) and reports, in the order
// of the upload: names cut to their field or holding characters that
// Windows-1254 lacks, frequencies and symbol rates empty or outside what the
// grid admits, a polarisation other than exactly "Ver" or "Hor",
// transponders whose SatID names no satellite, duplicates (same satellite,
// frequency, polarisation and symbol rate) and satellites without
// transponders. "What is sent" is decoded from the very record the upload
// writes. Leaves the queries where the upload would; failures of the
// queries propagate, as the upload's would.
std::vector<SendFinding> FindSendProblems(db::DbQuery& satellites, db::DbQuery& transponders);

}  // namespace vornalite::upload
