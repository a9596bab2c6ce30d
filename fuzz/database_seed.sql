-- A small channel list in the program's own layout, with the rows that the
-- readers must take in their stride: Turkish letters, a NULL polarisation, a
-- satellite without transponders and a transponder of no satellite. Small
-- pages keep the file within the fuzzer's input size.
PRAGMA page_size = 512;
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
INSERT INTO Satalites (Name) VALUES ('Türksat 42°E'), ('Hotbird 13°E'), ('Empty'), (NULL);
INSERT INTO Transponders (SatID, Name, Frequency, Polarisation, Symbolrate) VALUES
  (1, 'TRT Çocuk', 11054, 'Ver', 30000),
  (1, 'Şov TV', 11096, 'Hor', 30000),
  (2, 'Mux Hot 3', 12597, NULL, 29900),
  (2, 'Yıldız Radyo', 70000, 'hor', -1),
  (9, 'Orphan', 10000, 'Ver', 1000);
