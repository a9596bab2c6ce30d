// Import and export of transponder lists, through the real tool in a real
// directory, with small fixture files of each format.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "run_tool.h"
#include "support/channel_db.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

// The 1-based line on which needle starts in text.
int LineOf(const std::string& text, const std::string& needle) {
  // Only the first match counts, which is why the needle FREQUENCY = 12207 keeps its newline:
  // without it, it would also match the 12207000 line.
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  // The result is one plus the newlines before the match; a needle at the start of the third line
  // has two newlines before it and gives 3.
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Every transponder as "Satellite|ID|Name|Frequency|Polarisation|Symbolrate".
std::vector<std::string> StoredRows(const std::string& db) {
  // The inner JOIN leaves out any transponder whose satellite does not exist, and ifnull writes
  // NULL so that a NULL name differs from an empty one in the row string.
  return QueryColumn(db,
                     "SELECT ifnull(s.Name, 'NULL') || '|' || t.ID || '|' || ifnull(t.Name, "
                     "'NULL') || '|' || t.Frequency || '|' || ifnull(t.Polarisation, 'NULL') || "
                     "'|' || t.Symbolrate FROM Transponders t JOIN Satalites s ON s.ID = t.SatID "
                     "ORDER BY s.ID, t.ID");
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Entries of each kind that the checks must tell apart: a plain one, a
// frequency given in MHz, a second stream of a DVB-S2 multistream
// transponder (same frequency, polarisation and rate), C band, circular,
// a symbol rate below the grid's range, and rounding of kHz and symbols/s.
const std::string kDvbv5 =
    "# Testsat 42.0E\n"
    "[CHANNEL]\n"
    "\tDELIVERY_SYSTEM = DVBS\n"
    "\tFREQUENCY = 10970000\n"
    "\tPOLARIZATION = HORIZONTAL\n"
    "\tSYMBOL_RATE = 30000000\n"
    "\tINNER_FEC = 5/6\n"
    "\n"
    "[Türksat]\n"
    "\tDELIVERY_SYSTEM = DVBS2\n"
    "\tFREQUENCY = 12207\n"
    "\tPOLARIZATION = VERTICAL\n"
    "\tSYMBOL_RATE = 27500000\n"
    "\tSTREAM_ID = 1\n"
    "\n"
    "[Türksat]\n"
    "\tDELIVERY_SYSTEM = DVBS2\n"
    "\tFREQUENCY = 12207000\n"
    "\tPOLARIZATION = VERTICAL\n"
    "\tSYMBOL_RATE = 27500000\n"
    "\tSTREAM_ID = 2\n"
    "[C band]\n"
    "\tDELIVERY_SYSTEM = DVBS\n"
    "\tFREQUENCY = 3900000\n"
    "\tPOLARIZATION = HORIZONTAL\n"
    "\tSYMBOL_RATE = 27500000\n"
    "[CHANNEL]\n"
    "\tFREQUENCY = 11555000\n"
    "\tPOLARIZATION = LEFT\n"
    "\tSYMBOL_RATE = 27500000\n"
    "[CHANNEL]\n"
    "\tFREQUENCY = 11600000\n"
    "\tPOLARIZATION = VERTICAL\n"
    "\tSYMBOL_RATE = 999499\n"
    "[CHANNEL]\n"
    "\tFREQUENCY = 11727500\n"
    "\tPOLARIZATION = HORIZONTAL\n"
    "\tSYMBOL_RATE = 4556500\n";

TEST(ImportTest, Dvbv5TableIsStoredCheckedAndReportedAndASecondImportAddsNothing) {
  TempDir dir;
  // init makes an empty Vornalite.mdb for the import to fill.
  ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
  WriteFileBytes(dir.File("Testsat-42.0E"), kDvbv5);
  const ToolRun run = RunTool(dir.path(), "import Testsat-42.0E");
  ASSERT_EQ(run.status, 0) << run.out;
  // Three of the seven entries are stored, with the file name as the satellite name and a name
  // built from the MHz and a polarisation letter. The kHz value 11727500 rounds to 11728 MHz, and
  // 4556500 symbols/s rounds to 4557 kS/s. IDs count up from 1 in file order.
  const std::vector<std::string> rows{"Testsat-42.0E|1|10970 H|10970|Hor|30000",
                                      "Testsat-42.0E|2|12207 V|12207|Ver|27500",
                                      "Testsat-42.0E|3|11728 H|11728|Hor|4557"};
  EXPECT_EQ(StoredRows(dir.File("Vornalite.mdb")), rows);

  const auto at = [&](const std::string& needle) {
    return "Testsat-42.0E:" + std::to_string(LineOf(kDvbv5, needle)) + ": ";
  };
  // Each skip states its reason, and the rate 999499 is shown as 999 kS/s. The four skips are the
  // second stream, the C-band entry, the circular one and the low rate.
  for (const std::string& expected :
       {at("FREQUENCY = 12207\n") + "frequency 12207 read as MHz, not kHz",
        at("FREQUENCY = 12207000") +
            "skipped 12207 MHz V 27500 kS/s: duplicate of a transponder already in the list",
        at("FREQUENCY = 3900000") +
            "skipped 3900 MHz H 27500 kS/s: frequency outside 10000 to 13000 MHz",
        at("FREQUENCY = 11555000") + "skipped 11555 MHz L 27500 kS/s: circular polarisation",
        at("FREQUENCY = 11600000") +
            "skipped 11600 MHz V 999 kS/s: symbol rate outside 1000 to 45000 kS/s",
        std::string("Read 7 transponders from 1 file.\n"
                    "Imported 3 transponders (1 new satellites).\n"
                    "Skipped 4 transponders.\n")})
    EXPECT_TRUE(Contains(run.out, expected)) << expected << "\n---\n" << run.out;

  // Run again, the three stored entries now count as duplicates on top of the four invalid ones,
  // so 7 are skipped and the rows stay the same.
  const ToolRun again = RunTool(dir.path(), "import --brief Testsat-42.0E");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(Contains(again.out,
                       "Imported 0 transponders (0 new satellites).\n"
                       "Skipped 7 transponders.\n"))
      << again.out;
  // --brief keeps the summary but drops the lines for single entries, each of which starts with
  // the file name and a colon.
  EXPECT_FALSE(Contains(again.out, "Testsat-42.0E:")) << "--brief lists no entries";
  EXPECT_EQ(StoredRows(dir.File("Vornalite.mdb")), rows);
}

TEST(ImportTest, LegacyAndSatellitesXmlFilesGiveOneSatelliteEach) {
  struct Case {
    std::string file;
    std::string text;
    std::vector<std::string> rows;
    std::string summary;
  };
  // Legacy case: the second S2 stream repeats the frequency, polarisation and rate, so it is a
  // duplicate. R is circular and 4000000 kHz is out of range, which leaves 2 imported and 3
  // skipped. XML case: polarization 0 is stored as Hor and 1 as Ver, and the values 3 and 2 and
  // the C-band entries are skipped. Satellite names shrink to 16 characters: the first drops ".0",
  // and the second also drops its spaces.
  const std::vector<Case> cases{
      {"Oldsat-13.0E",
       "# freq pol sr fec\n"
       "S 12207000 H 27500000 3/4\n"
       "S2 11000000 V 30000000 3/4 AUTO 8PSK 1\n"
       "S2 11000000 V 30000000 3/4 AUTO 8PSK 2\n"
       "S 11100000 R 27500000 3/4\n"
       "S 4000000 H 27500000 3/4\n",
       {"Oldsat-13.0E|1|12207 H|12207|Hor|27500", "Oldsat-13.0E|2|11000 V|11000|Ver|30000"},
       "Imported 2 transponders (1 new satellites).\nSkipped 3 transponders.\n"},
      {"satellites.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<satellites>\n"
       "  <sat name=\"Türksat 3A (42.0E)\" flags=\"1\" position=\"420\">\n"
       "    <transponder frequency=\"11054000\" symbol_rate=\"30000000\" polarization=\"1\" "
       "fec_inner=\"4\"/>\n"
       "    <transponder frequency=\"11096000\" symbol_rate=\"30000000\" polarization=\"0\"/>\n"
       "    <transponder frequency=\"11500000\" symbol_rate=\"30000000\" polarization=\"3\"/>\n"
       "  </sat>\n"
       "  <sat name=\"Intelsat 901 (18.0W)\" position=\"-180\">\n"
       "    <transponder frequency=\"3840000\" symbol_rate=\"27500000\" polarization=\"2\"/>\n"
       "    <transponder frequency=\"12600000\" symbol_rate=\"7200000\" polarization=\"1\"/>\n"
       "  </sat>\n"
       "  <sat name=\"Only C band (5.0W)\">\n"
       "    <transponder frequency=\"3900000\" symbol_rate=\"27500000\" polarization=\"0\"/>\n"
       "  </sat>\n"
       "</satellites>\n",
       {"Türksat 3A (42E)|1|11054 V|11054|Ver|30000", "Türksat 3A (42E)|2|11096 H|11096|Hor|30000",
        "Intelsat901(18W)|1|12600 V|12600|Ver|7200"},
       // A satellite none of whose transponders fits is not added.
       "Imported 3 transponders (2 new satellites).\nSkipped 3 transponders.\n"},
  };
  // Each case gets a fresh directory, so the rows compared come only from that case's file.
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
    WriteFileBytes(dir.File(c.file), c.text);
    const ToolRun run = RunTool(dir.path(), "import " + c.file);
    ASSERT_EQ(run.status, 0) << c.file << "\n" << run.out;
    EXPECT_EQ(StoredRows(dir.File("Vornalite.mdb")), c.rows) << c.file;
    EXPECT_TRUE(Contains(run.out, c.summary)) << c.file << "\n" << run.out;
  }
}

// A file may hold any whole number, up to the largest the reader takes; it is
// reported as out of range with its value, not wrapped round to another one.
TEST(ImportTest, TheLargestNumbersAreSkippedAsOutOfRange) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
  // 9223372036854775807 is the largest signed 64-bit integer. Divided by 1000 and rounded it is
  // reported as 9223372036854776, with no overflow into another value.
  WriteFileBytes(dir.File("Bigsat-1.0E"),
                 "S 9223372036854775807 H 27500000 3/4\n"
                 "S 12207000 V 9223372036854775807 3/4\n");
  const ToolRun run = RunTool(dir.path(), "import Bigsat-1.0E");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const std::string expected :
       {"Bigsat-1.0E:1: skipped 9223372036854776 MHz H 27500 kS/s: frequency outside",
        "Bigsat-1.0E:2: skipped 12207 MHz V 9223372036854776 kS/s: symbol rate outside"})
    EXPECT_TRUE(Contains(run.out, expected)) << expected << "\n---\n" << run.out;
  // Both lines are skipped, so nothing is stored at all.
  EXPECT_TRUE(StoredRows(dir.File("Vornalite.mdb")).empty());
}

TEST(ImportTest, AMalformedFileIsNamedWithItsLineAndNothingIsWritten) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Each message gives the file name bad, the line where the fault shows, and the reason. A
  // missing field is reported at the entry's first line, a repeated field at its second
  // occurrence, and the unclosed sat where </satellites> arrives. The CSV limits shown are 12
  // characters for a name, 3 for a polarisation, and IDs from -32768 to 32767.
  const std::vector<Case> cases{
      {"[CHANNEL]\n\tFREQUENCY = 11x\n\tPOLARIZATION = VERTICAL\n\tSYMBOL_RATE = 27500000\n",
       "bad:2: '11x' is not a whole number"},
      {"[CHANNEL]\n\tFREQUENCY = 11000000\n\tPOLARIZATION = VERTICAL\n",
       "bad:1: the entry has no SYMBOL_RATE"},
      {"[CHANNEL]\n\tFREQUENCY = 1\n\tFREQUENCY = 2\n",
       "bad:3: FREQUENCY given twice in one entry"},
      {"[CHANNEL]\n\tFREQUENCY = 11000000\n\tPOLARIZATION = DIAGONAL\n\tSYMBOL_RATE = 1\n",
       "bad:3: POLARIZATION 'DIAGONAL' is none of"},
      {"[CHANNEL]\n\tDELIVERY_SYSTEM = DVBT\n", "bad:2: DELIVERY_SYSTEM DVBT is not a satellite"},
      {"[CHANNEL\n", "bad:1: a section name lacks its closing ']'"},
      {"S 12207000 H 27500000 3/4\nT 474000000 8MHz 2/3\n", "bad:2: 'T' is not a satellite line"},
      {"S 12207000 X 27500000 3/4\n", "bad:1: polarisation 'X' is none of H, V, L, R"},
      {"<satellites>\n<sat name=\"A\">\n<transponder frequency=\"11000000\" "
       "polarization=\"0\"/>\n</sat>\n</satellites>\n",
       "bad:3: <transponder> without symbol_rate"},
      {"<satellites>\n<sat name=\"A\">\n</satellites>\n", "bad:3: "},
      {"Satellite,Name,Frequency,Polarisation,Symbolrate\n\"A\",\"x\",abc,\"Hor\",27500\n",
       "bad:2: frequency 'abc' is not a whole number"},
      {"Satellite,Name,Frequency,Polarisation,Symbolrate\n\"A\",\"x\",11000,\"Hori\",27500\n",
       "bad:2: polarisation 'Hori' is longer than 3 characters"},
      {"SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate\n1,\"A\",,,,,\n"
       "1,,32768,\"x\",11000,\"Hor\",27500\n",
       "bad:3: transponder ID 32768 is outside -32768 to 32767"},
      {"SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate\n1,\"A\",,,,,\n1,\"B\",,,,,\n",
       "bad:3: satellite ID 1 is given twice"},
      {"Satellite,Name,Frequency,Polarisation,Symbolrate\n\"A\",\"Thirteen char\",11000,,27500\n",
       "bad:2: transponder name 'Thirteen char' is longer than 12 characters"},
      {"hello\n", "bad: not a transponder list"},
  };
  // Every case shares one database with a single Keep row, which each failed import must leave as
  // it is.
  TempDir dir;
  const std::string db = dir.File("Vornalite.mdb");
  MakeChannelDb(db,
                "INSERT INTO Satalites (Name) VALUES ('Keep');"
                "INSERT INTO Transponders VALUES (1, 1, 'Keep', 11000, 'Hor', 27500);");
  // A good file first: it must not be stored either.
  WriteFileBytes(dir.File("Good-1.0W"), kDvbv5);
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("bad"), c.text);
    // The good file comes first on the command line, so each case shows that one bad file refuses
    // the whole import, not only its own entries, with exit 1.
    const ToolRun run = RunTool(dir.path(), "import Good-1.0W bad");
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_TRUE(Contains(run.out, c.message)) << c.message << "\n" << run.out;
    EXPECT_EQ(StoredRows(db), std::vector<std::string>{"Keep|1|Keep|11000|Hor|27500"});
    // No satellite is added either: the good file's satellite must not appear.
    EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Satalites"), std::vector<std::string>{"1"});
  }
  // A file that cannot be read fails in the same way, with exit 1 and its name.
  const ToolRun missing = RunTool(dir.path(), "import Good-1.0W nothing-here");
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Contains(missing.out, "cannot read 'nothing-here'")) << missing.out;
}

TEST(ImportTest, CsvExportImportsBackWithEveryValue) {
  TempDir source;
  ASSERT_EQ(RunTool(source.path(), "init --sample").status, 0);
  // Beyond the sample's Turkish names, NULL polarisation and 12-character
  // name: a satellite without transponders, a NULL and an empty name, and a
  // name with the CSV's own separator and quote.
  ExecSql(source.File("Vornalite.mdb"),
          "INSERT INTO Satalites (Name) VALUES ('Empty (0.8W)');"
          "INSERT INTO Transponders (SatID, Name, Frequency, Polarisation, Symbolrate) VALUES "
          "(2, NULL, 11100, 'Hor', 27500), (2, '', 11200, 'Ver', 27500),"
          "(2, 'A,\"B\"', 11300, 'Ver', 27500);");
  // Exporting to a file and to standard output must give identical bytes.
  ASSERT_EQ(RunTool(source.path(), "export --format csv list.csv").status, 0);
  const ToolRun to_stdout = RunTool(source.path(), "export --format csv", false);
  EXPECT_EQ(to_stdout.out, ReadFileBytes(source.File("list.csv")));

  TempDir target;
  ASSERT_EQ(RunTool(target.path(), "init").status, 0);
  const ToolRun run = RunTool(target.path(), "import '" + source.File("list.csv") + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  // The sample holds 4 satellites and 11 transponders, so the totals are 14 transponders and 5
  // satellites. The added satellite with no transponders is still created.
  EXPECT_TRUE(Contains(run.out, "Imported 14 transponders (5 new satellites).")) << run.out;
  // StoredRows tells a NULL name from an empty one, so the two must both survive the round trip,
  // and so must the name holding a comma and quotes.
  EXPECT_EQ(StoredRows(target.File("Vornalite.mdb")), StoredRows(source.File("Vornalite.mdb")));
  const std::string satellites = "SELECT ID || '|' || Name FROM Satalites ORDER BY ID";
  EXPECT_EQ(QueryColumn(target.File("Vornalite.mdb"), satellites),
            QueryColumn(source.File("Vornalite.mdb"), satellites));
  // Exactly one NULL name arrives, the one inserted above, while the empty name stays empty.
  EXPECT_EQ(QueryColumn(target.File("Vornalite.mdb"),
                        "SELECT count(*) FROM Transponders WHERE Name IS NULL"),
            std::vector<std::string>{"1"});
  ASSERT_EQ(RunTool(target.path(), "export --format csv list.csv").status, 0);
  // Exporting the imported database gives the same bytes as the source's export.
  EXPECT_EQ(ReadFileBytes(target.File("list.csv")), ReadFileBytes(source.File("list.csv")));

  // The same CSV again adds nothing.
  const ToolRun again = RunTool(target.path(), "import --brief list.csv");
  // A repeat import of the same CSV adds no transponder and no satellite.
  EXPECT_TRUE(Contains(again.out, "Imported 0 transponders (0 new satellites).")) << again.out;
}

TEST(ImportTest, SatellitesXmlExportCarriesPositionAndUnitsAndReadsBack) {
  TempDir source;
  MakeChannelDb(source.File("Vornalite.mdb"),
                "INSERT INTO Satalites (Name) VALUES ('Turksat-42.0E'), ('Hispasat-30.0W');"
                "INSERT INTO Transponders VALUES (1, 1, 'Mux', 11054, 'Ver', 30000),"
                "(2, 1, 'Other', 12207, 'Hor', 27500);");
  // The position is in tenths of a degree taken from the name, with east positive and west
  // negative: 42.0E gives 420 and 30.0W gives -300. Frequency and symbol rate are written as MHz
  // and kS/s times 1000, and Ver as polarization 1.
  const ToolRun xml = RunTool(source.path(), "export --format satellites-xml", false);
  ASSERT_EQ(xml.status, 0);
  EXPECT_TRUE(Contains(xml.out,
                       "<sat name=\"Turksat-42.0E\" position=\"420\">\n"
                       "    <transponder frequency=\"11054000\" symbol_rate=\"30000000\" "
                       "polarization=\"1\" />"))
      << xml.out;
  EXPECT_TRUE(Contains(xml.out, "<sat name=\"Hispasat-30.0W\" position=\"-300\">")) << xml.out;

  TempDir target;
  ASSERT_EQ(RunTool(target.path(), "init").status, 0);
  WriteFileBytes(target.File("satellites.xml"), xml.out);
  ASSERT_EQ(RunTool(target.path(), "import satellites.xml").status, 0);
  // The names read back unchanged, since each has 16 characters or fewer. The transponder names
  // are rebuilt from frequency and polarisation letter, because the XML carries none, so Mux
  // becomes "11054 V".
  EXPECT_EQ(StoredRows(target.File("Vornalite.mdb")),
            (std::vector<std::string>{"Turksat-42.0E|1|11054 V|11054|Ver|30000",
                                      "Hispasat-30.0W|1|12207 H|12207|Hor|27500"}));
}

// Counts what the installed scan tables hold, independently of the tool's
// reader: one "[...]" line per transponder.
struct TableCounts {
  std::size_t files = 0;
  std::size_t entries = 0;
  // Lines with POLARIZATION = LEFT or RIGHT, to compare with the tool's count of circular skips.
  std::size_t circular = 0;
};

// Every directory entry not starting with a dot counts as a file. A directory that cannot be
// opened gives all zeros, which makes the test skip.
TableCounts CountScanTables(const std::string& dir) {
  TableCounts counts;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr)
    return counts;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] == '.')
      continue;
    ++counts.files;
    std::ifstream in(dir + "/" + entry->d_name);
    for (std::string line; std::getline(in, line);) {
      const std::size_t first = line.find_first_not_of(" \t");
      // Leading blanks and tabs are passed over, so an indented section line counts too.
      if (first != std::string::npos && line[first] == '[')
        ++counts.entries;
      if (line.find("POLARIZATION = LEFT") != std::string::npos ||
          line.find("POLARIZATION = RIGHT") != std::string::npos)
        ++counts.circular;
    }
  }
  ::closedir(listing);
  return counts;
}

std::size_t NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  EXPECT_NE(at, std::string::npos) << label << "\n" << text;
  // The number is read right after the first occurrence of label. stoul stops at the first
  // character that is not a digit, so "Read 7 transponders" gives 7.
  return at == std::string::npos ? 0 : std::stoul(text.substr(at + label.size()));
}

TEST(ImportTest, TheWholeInstalledScanTableDirectoryImports) {
  const std::string tables = "/usr/share/dvb/dvb-s";
  const TableCounts counts = CountScanTables(tables);
  if (counts.files == 0)
    GTEST_SKIP() << "dtv-scan-tables is not installed";
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
  // The shell expands the glob, so the tool gets each table as a separate argument.
  const ToolRun run = RunTool(dir.path(), "import --brief " + tables + "/*");
  ASSERT_EQ(run.status, 0) << run.out;
  std::cout << run.out;
  // The tool must read exactly as many entries as there are '[' lines, and each of them must be
  // either imported or skipped.
  EXPECT_EQ(NumberAfter(run.out, "Read "), counts.entries);
  EXPECT_TRUE(Contains(run.out, " from " + std::to_string(counts.files) + " files.")) << run.out;
  const std::size_t imported = NumberAfter(run.out, "Imported ");
  const std::size_t skipped = NumberAfter(run.out, "Skipped ");
  EXPECT_EQ(imported + skipped, counts.entries);
  // The summary lists the circular skips as the count followed by two spaces and the reason.
  EXPECT_TRUE(Contains(run.out, std::to_string(counts.circular) + "  circular polarisation"));
  const std::string db = dir.File("Vornalite.mdb");
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Transponders"),
            std::vector<std::string>{std::to_string(imported)});
  // Nothing stored may break these limits: 10000 to 13000 MHz, 1000 to 45000 kS/s, Hor or Ver
  // only, and names of at most 10 characters.
  EXPECT_EQ(QueryColumn(db,
                        "SELECT count(*) FROM Transponders WHERE Frequency NOT BETWEEN 10000 AND "
                        "13000 OR Symbolrate NOT BETWEEN 1000 AND 45000 OR Polarisation NOT IN "
                        "('Hor', 'Ver') OR length(Name) > 10"),
            std::vector<std::string>{"0"});
  // Satellite names taken from the table file names must fit in 16 characters.
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Satalites WHERE length(Name) > 16"),
            std::vector<std::string>{"0"});
  // Exactly one satellite must carry the name Turksat-42.0E, since the name comes from the file
  // name.
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Satalites WHERE Name = 'Turksat-42.0E'"),
            std::vector<std::string>{"1"});
}

// What a spreadsheet program saves and what satellites.xml lists from other
// receivers hold: the tool reads both as the user meant them.
TEST(ImportTest, SpreadsheetCsvAndPositionFirstXmlNamesImport) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
  // The CSV starts with a byte order mark, uses semicolons and CRLF line ends, and gives one
  // polarisation as a lower-case h. The import accepts all of these and stores the h as Hor.
  WriteFileBytes(dir.File("list.csv"),
                 "\xEF\xBB\xBFSatID;Satellite;ID;Name;Frequency;Polarisation;Symbolrate\r\n"
                 "1;Türksat;;;;;\r\n1;;1;A;11054;h;30000\r\n1;;2;B;12207;V;27500\r\n");
  // The name puts the position first. The stored name keeps 14 of its 26 characters, cut at a word
  // boundary to fit within 16.
  WriteFileBytes(dir.File("satellites.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n"
                 "<sat name=\"13.0E Hot Bird 13B/13C/13E\" position=\"130\">\n"
                 "<transponder frequency=\"10992000\" symbol_rate=\"27500000\" "
                 "polarization=\"1\"/>\n</sat>\n</satellites>\n");
  const ToolRun run = RunTool(dir.path(), "import list.csv satellites.xml");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(StoredRows(dir.File("Vornalite.mdb")),
            (std::vector<std::string>{"Türksat|1|A|11054|Hor|30000", "Türksat|2|B|12207|Ver|27500",
                                      "13.0E Hot Bird|1|10992 V|10992|Ver|27500"}));
}

}  // namespace
}  // namespace vornalite::test
