#pragma once

#include <string>
#include <vector>

#include "upload/stream.h"

namespace vornalite::db {
class DbConnection;
class DbQuery;
}  // namespace vornalite::db

namespace vornalite::upload {

// Receives the units of the upload stream in order.
class UnitSink {
 public:
  virtual ~UnitSink() = default;
  // Before each transponder record, with the transponder's 1-based RowNumber.
  virtual void TransponderStarting(int /*row_number*/) {}
  virtual void Write(const Unit& unit) = 0;
};

// Produces the whole stream from the two queries as they stand: the preamble,
// one record per satellite row from the first to the end, then (after
// FirstRow, which posts a changed transponder row still being edited) one
// record per transponder row. Each column is read afresh from the current
// row. Leaves the satellite query on its last row and the transponder query
// at its end; failures of the queries or the sink propagate.
void StreamChannelList(db::DbQuery& satellites, db::DbQuery& transponders, UnitSink& sink);

// Walks both queries as StreamChannelList does and encodes every row, but
// keeps nothing: a row that cannot be read (a number column holding text, a
// row the engine refuses to post) fails here, before anything is sent.
void CheckChannelList(db::DbQuery& satellites, db::DbQuery& transponders);

// The same stream collected in memory.
std::vector<Unit> EncodeChannelList(db::DbQuery& satellites, db::DbQuery& transponders);

// A unit of the stream with what the progress shows while it goes out: the
// transponder's 1-based RowNumber, or 0 for the preamble and the satellites.
struct PlannedUnit {
  Unit unit;
  int transponder_row = 0;
};

// The same stream, each unit with its progress position, for a send that
// goes out unit by unit after the walk.
std::vector<PlannedUnit> PlanChannelList(db::DbQuery& satellites, db::DbQuery& transponders);

// The stream of the list that the connection holds (its posted, unsaved
// changes included), read through queries of its own: the window's queries
// keep their rows, and its grid sees nothing.
std::vector<Unit> EncodeConnectionList(db::DbConnection& connection);

// The units one after another, as the device receives them.
std::string StreamBytes(const std::vector<Unit>& units);

}  // namespace vornalite::upload
