-- The rows of a small channel list, put into the program's own tables, that
-- the readers must take in their stride: Turkish letters, a NULL
-- polarisation, a satellite without transponders and a transponder of no
-- satellite.
INSERT INTO Satalites (Name) VALUES ('Türksat 42°E'), ('Hotbird 13°E'), ('Empty'), (NULL);
INSERT INTO Transponders (SatID, Name, Frequency, Polarisation, Symbolrate) VALUES
  (1, 'TRT Çocuk', 11054, 'Ver', 30000),
  (1, 'Şov TV', 11096, 'Hor', 30000),
  (2, 'Mux Hot 3', 12597, NULL, 29900),
  (2, 'Yıldız Radyo', 70000, 'hor', -1),
  (9, 'Orphan', 10000, 'Ver', 1000);
