#include "upload/channel_stream.h"

#include "db/db_query.h"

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
  return std::move(collector.units);
}

}  // namespace vornalite::upload
