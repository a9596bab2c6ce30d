#pragma once

#include <memory>
#include <string>

#include "db/db_connection.h"
#include "db/db_query.h"

namespace vornalite::db {

// The string every window's connection sets before it connects. Of it, only
// the file name matters: Vornalite.mdb in the working directory.
inline constexpr const char* kConnectionString =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Vornalite.mdb;Persist Security Info=False";
inline constexpr const char* kDatabaseFileName = "Vornalite.mdb";

// The satellites go to the device in this order, and the transponders are
// grouped by SatID: without an order of its own, a table whose ID is no row
// id (another program's SMALLINT) would yield them as stored and pair
// transponders with the wrong names. Equal IDs keep the order they are stored in.
inline constexpr const char* kSatellitesSelect = "select * from Satalites order by ID, rowid";
inline constexpr const char* kTranspondersSelect = "select * from Transponders order by SatID, ID";

// Column widths in characters.
inline constexpr int kSatelliteNameWidth = 16;
inline constexpr int kTransponderNameWidth = 12;
inline constexpr int kPolarisationWidth = 3;
// What the grid lets a user type into a transponder name, and what the
// device shows of it.
inline constexpr int kTransponderEntryWidth = 10;

// The values the grid admits and the device's 16-bit fields hold unchanged:
// frequency in MHz, symbol rate in kS/s.
inline constexpr int kMinFrequency = 10000;
inline constexpr int kMaxFrequency = 13000;
inline constexpr int kMinSymbolrate = 1000;
inline constexpr int kMaxSymbolrate = 45000;

// The satellite query "Satalites": columns ID and Name.
std::unique_ptr<DbQuery> MakeSatelliteQuery(DbConnection& connection);

// The transponder query "Transponders", with the lookup column SatName that
// searches satellites (which must outlive it).
std::unique_ptr<DbQuery> MakeTransponderQuery(DbConnection& connection, DbQuery& satellites);

// Sets the connection string before each connect, as every window does.
void UseChannelDatabase(DbConnection& connection);

}  // namespace vornalite::db
