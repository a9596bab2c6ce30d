/*
 * Describes the channel database's two queries, each as a table, its ordered select and its field
 * list, and points a connection at the database file before each connect; the transponder query
 * gets a lookup field that finds each row's satellite name through the satellite query.
 */
#include "db/tables.h"

namespace vornalite::db {
namespace {

// A plain data field; size is the width in characters and 0 means none is given.
FieldDef Data(std::string name, FieldType type, int size = 0) {
  FieldDef field;
  field.name = std::move(name);
  field.type = type;
  field.size = size;
  return field;
}

}  // namespace

std::unique_ptr<DbQuery> MakeSatelliteQuery(DbConnection& connection) {
  return std::make_unique<DbQuery>(
      connection, "Satalites", kSatellitesSelect,
      std::vector<FieldDef>{Data("ID", FieldType::ftSmallint),
                            Data("Name", FieldType::ftWideString, kSatelliteNameWidth)});
}

std::unique_ptr<DbQuery> MakeTransponderQuery(DbConnection& connection, DbQuery& satellites) {
  FieldDef sat_name = Data("SatName", FieldType::ftString, kSatelliteNameWidth);
  // SatName is not read from the table: it takes the Name of the satellite row whose ID equals
  // this row's SatID.
  sat_name.kind = FieldKind::fkLookup;
  sat_name.key_fields = "SatID";
  sat_name.lookup_key_fields = "ID";
  sat_name.lookup_result_field = "Name";
  auto query = std::make_unique<DbQuery>(
      connection, "Transponders", kTranspondersSelect,
      std::vector<FieldDef>{Data("SatID", FieldType::ftSmallint), Data("ID", FieldType::ftSmallint),
                            Data("Name", FieldType::ftWideString, kTransponderNameWidth),
                            Data("Frequency", FieldType::ftInteger),
                            Data("Polarisation", FieldType::ftWideString, kPolarisationWidth),
                            Data("Symbolrate", FieldType::ftInteger), std::move(sat_name)});
  // Only the pointer is kept, which is why the satellite query must outlive this one.
  query->SetLookupQuery(&satellites);
  return query;
}

void UseChannelDatabase(DbConnection& connection) {
  // Replaces any earlier BeforeConnect handler and runs on every connect, so a reconnect gets the
  // same string.
  connection.BeforeConnect = [](DbConnection& c) { c.SetConnectionString(kConnectionString); };
}

}  // namespace vornalite::db
