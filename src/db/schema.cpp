#include "db/schema.h"

#include <chrono>

#include "core/error.h"
#include "db/engine.h"
#include "db/messages.h"

namespace vornalite::db {
namespace {

// Integer types as the data-access layer expects them: 16-bit keys, 32-bit
// numbers, wide text of the widths the windows allow. Satalites.ID is the row
// id, so the engine numbers new satellites and a plain select yields them in
// ascending ID. A transponder inserted without an ID gets the next free ID of
// its satellite.
constexpr const char* kSchema = R"sql(
CREATE TABLE Satalites (
  ID INTEGER PRIMARY KEY,
  Name NVARCHAR(16)
);
CREATE TABLE Transponders (
  SatID SMALLINT,
  ID SMALLINT,
  Name NVARCHAR(12),
  Frequency INTEGER,
  Polarisation NVARCHAR(3),
  Symbolrate INTEGER
);
CREATE INDEX TranspondersBySatellite ON Transponders (SatID, ID);
CREATE TRIGGER TransponderNumber AFTER INSERT ON Transponders WHEN NEW.ID IS NULL
BEGIN
  UPDATE Transponders
     SET ID = (SELECT coalesce(max(ID), 0) + 1 FROM Transponders WHERE SatID IS NEW.SatID)
   WHERE rowid = NEW.rowid;
END;
)sql";

// A small channel list: Turkish letters in names, a NULL polarisation, a
// transponder name of the full 12 characters the column holds.
constexpr const char* kSample = R"sql(
INSERT INTO Satalites (Name) VALUES ('Türksat 42°E'), ('Hotbird 13°E'), ('Astra 19.2°E'),
                                    ('Eutelsat 7°E');
INSERT INTO Transponders (SatID, Name, Frequency, Polarisation, Symbolrate) VALUES
  (1, 'TRT Çocuk', 11054, 'Ver', 30000),
  (1, 'Şov TV', 11096, 'Hor', 30000),
  (1, 'Yıldız Radyo', 11794, 'Ver', 27500),
  (1, 'İzmir Ğ', 12034, 'Hor', 27500),
  (2, 'Rai Uno', 10992, 'Ver', 27500),
  (2, 'Mux Hot 2', 11034, 'Ver', 27500),
  (2, 'Mux Hot 3', 12597, NULL, 29900),
  (3, 'Astra Mux 1', 11362, 'Hor', 22000),
  (3, 'Astra Mux 2', 12515, 'Hor', 22000),
  (4, 'Kanal Öğün', 10970, 'Ver', 3300),
  (4, 'Işık FM', 11492, 'Hor', 1200);
)sql";

}  // namespace

const char* ChannelSchemaSql() {
  return kSchema;
}

void CreateChannelDatabase(const std::string& path, bool with_sample) {
  Engine engine;
  // A file this new has no other writer to wait for.
  engine.Open(path, std::chrono::milliseconds(0), OpenMode::omCreate);
  try {
    Transaction transaction(engine);
    engine.Execute(kSchema);
    if (with_sample)
      engine.Execute(kSample);
    transaction.Commit();
  } catch (const Error& e) {
    engine.Close();
    RemoveDatabaseFiles(path);
    throw Error(DbText(DbMessage::dmCannotCreate, {path, e.what()}));
  }
}

}  // namespace vornalite::db
