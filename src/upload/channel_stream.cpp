/*
 * Walks the satellite and transponder queries once to produce the upload stream, passing each unit
 * to a UnitSink. The check, encode and plan functions differ only in the sink they pass. Planner
 * tags each unit with the row number last given by TransponderStarting, so units before the first
 * transponder carry 0. EncodeConnectionList builds its own pair of queries on the connection and
 * activates both before the walk.
 */
#include "upload/channel_stream.h"

#include "db/db_query.h"
#include "db/tables.h"

namespace vornalite::upload {

void StreamChannelList(db::DbQuery& satellites, db::DbQuery& transponders, UnitSink& sink) {
  sink.Write(UploadPreamble);
  satellites.FirstRow();
  while (!satellites.AtEnd()) {
    sink.Write(EncodeSatelliteNameRecord(satellites.ColumnText("Name")));
    satellites.NextRow();
  }
  transponders.FirstRow();
  while (!transponders.AtEnd()) {
    // Called before the record's Write, so a sink can tag that record with its row.
    sink.TransponderStarting(transponders.RowNumber());
    sink.Write(EncodeTransponderRecord(
        transponders.ColumnText("Name"), transponders.ColumnText("Polarisation"),
        transponders.ColumnInteger("Frequency"), transponders.ColumnInteger("Symbolrate")));
    transponders.NextRow();
  }
}

void CheckChannelList(db::DbQuery& satellites, db::DbQuery& transponders) {
  struct Discard : UnitSink {
    void Write(const Unit& /*unit*/) override {}
  } discard;
  StreamChannelList(satellites, transponders, discard);
}

std::vector<Unit> EncodeChannelList(db::DbQuery& satellites, db::DbQuery& transponders) {
  struct Collector : UnitSink {
    std::vector<Unit> units;
    void Write(const Unit& unit) override { units.push_back(unit); }
  } collector;
  StreamChannelList(satellites, transponders, collector);
  // Moving the vector out of the local collector avoids copying every unit.
  return std::move(collector.units);
}

std::vector<PlannedUnit> PlanChannelList(db::DbQuery& satellites, db::DbQuery& transponders) {
  struct Planner : UnitSink {
    std::vector<PlannedUnit> units;
    int row = 0;
    void TransponderStarting(int row_number) override { row = row_number; }
    void Write(const Unit& unit) override { units.push_back({unit, row}); }
  } planner;
  StreamChannelList(satellites, transponders, planner);
  return std::move(planner.units);
}

std::vector<Unit> EncodeConnectionList(db::DbConnection& connection) {
  const std::unique_ptr<db::DbQuery> satellites = db::MakeSatelliteQuery(connection);
  const std::unique_ptr<db::DbQuery> transponders =
      db::MakeTransponderQuery(connection, *satellites);
  satellites->ActivateQuery();
  transponders->ActivateQuery();
  return EncodeChannelList(*satellites, *transponders);
}

std::string StreamBytes(const std::vector<Unit>& units) {
  std::string bytes;
  bytes.reserve(units.size() * kUnitSize);
  // The units are joined in order with nothing between them.
  for (const Unit& unit : units)
    bytes.append(reinterpret_cast<const char*>(unit.data()), unit.size());
  return bytes;
}

}  // namespace vornalite::upload
