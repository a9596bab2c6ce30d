// Import and export against files that are hostile, odd or simply not what
// they seem: the list is never lost, changed behind the user's back, or
// stored as something other than what the file says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "run_tool.h"
#include "support/channel_db.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Both tables, every column, NULL apart from the empty text.
std::vector<std::string> WholeList(const std::string& db) {
  std::vector<std::string> rows =
      QueryColumn(db, "SELECT quote(ID) || '|' || quote(Name) FROM Satalites ORDER BY ID");
  for (const std::string& row :
       QueryColumn(db,
                   "SELECT quote(SatID) || '|' || quote(ID) || '|' || quote(Name) || '|' || "
                   "quote(Frequency) || '|' || quote(Polarisation) || '|' || quote(Symbolrate) "
                   "FROM Transponders ORDER BY SatID, ID, rowid"))
    rows.push_back(row);
  return rows;
}

// The database is addressed five ways: its plain name, with a leading "./", through a relative
// symlink, through a hard link and by absolute path. Each attempt must exit with status 1 and
// leave the file byte for byte as it was.
TEST(ListFaultTest, ExportNeverWritesOntoTheDatabaseUnderAnyName) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init --sample").status, 0);
  const std::string db = dir.File("Vornalite.mdb");
  // The symlink target is relative, so it resolves against dir and link.csv points at the database
  // beside it.
  ASSERT_EQ(::symlink("Vornalite.mdb", dir.File("link.csv").c_str()), 0);
  // hard.csv is the same file as the database, so writing to it would change the database's bytes
  // even though no part of the path names Vornalite.mdb.
  ASSERT_EQ(::link(db.c_str(), dir.File("hard.csv").c_str()), 0);
  // The snapshot is taken once, before any export, so every attempt is compared with the original
  // bytes and not with the result of an earlier attempt.
  const std::string before = ReadFileBytes(db);
  for (const std::string& target : std::vector<std::string>{
           "Vornalite.mdb", "./Vornalite.mdb", "link.csv", "hard.csv", dir.File("Vornalite.mdb")}) {
    const ToolRun run = RunTool(dir.path(), "export --format csv '" + target + "'");
    EXPECT_EQ(run.status, 1) << target << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, "it is the channel list's own file Vornalite.mdb"))
        << target << "\n"
        << run.out;
    EXPECT_EQ(ReadFileBytes(db), before) << target;
  }
  // The sample's 11 transponders are still there, and reading them through SQL also shows the file
  // still opens as a database.
  EXPECT_EQ(QueryColumn(db, "SELECT count(*) FROM Transponders"), std::vector<std::string>{"11"});
}

// Everything a list may hold that the grid would not let a user type: it all
// comes back through the CSV, with its IDs, and so in the upload's order.
TEST(ListFaultTest, CsvExportImportsIntoAnEmptyListAsEveryRowWas) {
  TempDir source;
  // The satellites include a name shared by 2 and 12, a NULL (5), an empty name (9) and one with
  // no transponders (40). The ten transponder rows include all-NULL fields, both ends of the
  // 32-bit range, a duplicated (9, 1) pair, an orphan SatID 7, a NULL SatID and negative IDs.
  MakeChannelDb(source.File("Vornalite.mdb"),
                "INSERT INTO Satalites (ID, Name) VALUES (2, 'Two'), (5, NULL), (9, ''),"
                " (12, 'Two'), (40, 'No transponders');"
                "INSERT INTO Transponders VALUES"
                " (2, 1, 'Only a name', NULL, NULL, NULL),"
                " (2, 3, NULL, NULL, NULL, NULL),"
                " (2, 7, 'Far out', 70000, 'hor', -1),"
                " (5, 1, '', 2147483647, '', -2147483648),"
                " (9, 1, 'Nine', 11000, 'Ver', 27500),"
                " (9, 1, 'Nine again', 11000, 'Ver', 27500),"
                " (12, 2, 'Twelve', 12000, 'Hor', 30000),"
                " (7, 4, 'Orphan', 11500, 'Hor', 27500),"
                " (NULL, 2, 'No SatID', 11600, NULL, 27500),"
                " (-3, -5, 'Negative', 0, 'Ver', 0);");
  ASSERT_EQ(RunTool(source.path(), "export --format csv list.csv").status, 0);

  TempDir target;
  // The target comes from a bare init without the sample, so every row it holds afterwards came
  // from the CSV.
  ASSERT_EQ(RunTool(target.path(), "init").status, 0);
  const ToolRun run = RunTool(target.path(), "import '" + source.File("list.csv") + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  // All ten transponder rows count, the orphan, the NULL-SatID and the duplicate among them, and
  // all five satellites, including 40 with nothing under it.
  EXPECT_TRUE(Contains(run.out, "Imported 10 transponders (5 new satellites).")) << run.out;
  // WholeList includes the IDs, so equality means the import kept the source's IDs rather than
  // numbering the rows anew.
  EXPECT_EQ(WholeList(target.File("Vornalite.mdb")), WholeList(source.File("Vornalite.mdb")));
  // The upload stream of each database is compared in its hex form, so any difference in the order
  // or encoding of the units shows up as a text mismatch.
  EXPECT_EQ(RunTool(target.path(), "stream --hex").out, RunTool(source.path(), "stream --hex").out);

  // Importing it again finds every row there already.
  const ToolRun again = RunTool(target.path(), "import --brief '" + source.File("list.csv") + "'");
  // A second import reports zero of both, so rows already present, the duplicate pair included,
  // are matched and not added again.
  EXPECT_TRUE(Contains(again.out, "Imported 0 transponders (0 new satellites).")) << again.out;
  EXPECT_EQ(WholeList(target.File("Vornalite.mdb")), WholeList(source.File("Vornalite.mdb")));
}

// The older CSV has no SatID or ID column, so IDs are given in file order: A becomes satellite 1
// and B satellite 2, and A's transponders get 1 and 2. Empty fields become NULL, and B's line,
// with only a satellite, makes a satellite with no transponder. Lowercase "hor" and -1 are kept as
// written.
TEST(ListFaultTest, ACsvOfEarlierVersionsStillImportsWithItsNullsAndOddValues) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
  // The lines end in CRLF, and the import must accept that.
  WriteFileBytes(dir.File("old.csv"),
                 "Satellite,Name,Frequency,Polarisation,Symbolrate\r\n"
                 "\"A\",\"Only a name\",,,\r\n"
                 "\"A\",\"Low\",500,\"hor\",-1\r\n"
                 "\"B\",,,,\r\n");
  const ToolRun run = RunTool(dir.path(), "import old.csv");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(WholeList(dir.File("Vornalite.mdb")),
            (std::vector<std::string>{"1|'A'", "2|'B'", "1|1|'Only a name'|NULL|NULL|NULL",
                                      "1|2|'Low'|500|'hor'|-1"}));
}

// Each file is the same list written another way: the satellite must come
// out as "Türksat 4A", or the file must be refused with what is wrong.
TEST(ListFaultTest, TextIsDecodedAsTheFileSaysOrRefused) {
  // Each case gives a file name, its raw bytes, the arguments placed before the file name (each
  // ending in a space) and the expected message fragment.
  struct Case {
    std::string file;
    std::string bytes;
    std::string args;
    std::string refusal;  // empty: imports
  };
  // Every XML case holds this same transponder, so the cases differ only in how the satellite name
  // is encoded.
  const std::string transponder =
      "<transponder frequency=\"11054000\" symbol_rate=\"30000000\" polarization=\"1\"/>";
  const auto xml = [&](const std::string& declaration, const std::string& name) {
    return declaration + "\n<satellites>\n<sat name=\"" + name + "\">" + transponder +
           "</sat>\n</satellites>\n";
  };
  // Starts with the FF FE byte order mark and follows each byte with a zero byte. This is correct
  // UTF-16LE only because ASCII and Latin-1 code points equal their byte values; for example 0xFC
  // becomes FC 00.
  const auto utf16le = [](const std::string& ascii_and_latin1) {
    std::string wide = "\xFF\xFE";
    for (const char c : ascii_and_latin1) {
      wide += c;
      wide += '\0';
    }
    return wide;
  };
  // Each byte becomes three zero bytes followed by itself, with no byte order mark, and the
  // declaration names no encoding.
  const auto utf32be = [](const std::string& ascii_and_latin1) {
    std::string wide;
    for (const char c : ascii_and_latin1) {
      wide += std::string(3, '\0');
      wide += c;
    }
    return wide;
  };
  const std::string csv_header = "SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate\n";
  // The NUL CSV line needs the length constructor: 17 counts every character up to and including
  // the newline, and a plain literal would stop at the embedded zero. In the last case the content
  // is valid and only the file name's byte is not UTF-8; for this format the satellite name comes
  // from the file name, as the byte order mark test shows.
  const std::vector<Case> cases{
      {"latin1.xml", xml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "T\xFCrksat 4A"), "",
       ""},
      {"utf16.xml", utf16le(xml("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "T\xFCrksat 4A")),
       "", ""},
      {"utf32.xml", utf32be(xml("<?xml version=\"1.0\"?>", "T\xFCrksat 4A")), "", ""},
      {"utf8.xml", xml("<?xml version=\"1.0\"?>", "Türksat 4A"), "", ""},
      {"cp1254.xml", xml("<?xml version=\"1.0\" encoding=\"windows-1254\"?>", "T\xFCrksat 4A"), "",
       "cp1254.xml:1: the encoding 'windows-1254' is not one this tool reads"},
      {"broken.xml", xml("<?xml version=\"1.0\"?>", "T\xFCrksat 4A"), "",
       "broken.xml:3: the text is not UTF-8"},
      {"nul.xml", xml("", "T&#0;rksat"), "", "nul.xml:3: a NUL character"},
      {"cp1254.csv", csv_header + "1,\"T\xFCrksat 4A\",,,,,\n", "--encoding windows-1254 ", ""},
      {"cp1254-as-utf8.csv", csv_header + "1,\"T\xDCrksat 4A\",,,,,\n", "",
       "cp1254-as-utf8.csv:2: the text is not UTF-8; a file saved by a spreadsheet program on a "
       "Turkish system may read with --encoding windows-1254"},
      {"nul.csv", csv_header + std::string("1,\"T\0rksat\",,,,,\n", 17), "",
       "nul.csv:2: satellite name holds a NUL character"},
      {"T\xFCrksat-42.0E", "S 11054000 V 30000000 3/4\n", "", "the file name is not UTF-8 text"},
  };
  // Each case gets a fresh directory and database, so a refused case cannot leave rows that a
  // later case would see.
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
    WriteFileBytes(dir.File(c.file), c.bytes);
    const ToolRun run = RunTool(dir.path(), "import " + c.args + "'" + c.file + "'");
    const std::vector<std::string> names =
        QueryColumn(dir.File("Vornalite.mdb"), "SELECT Name FROM Satalites");
    if (c.refusal.empty()) {
      EXPECT_EQ(run.status, 0) << c.file << "\n" << run.out;
      EXPECT_EQ(names, std::vector<std::string>{"Türksat 4A"}) << c.file;
    } else {
      EXPECT_EQ(run.status, 1) << c.file << "\n" << run.out;
      EXPECT_TRUE(Contains(run.out, c.refusal)) << c.file << "\n" << run.out;
      // A refusal must leave no satellite at all, so a partial import fails this check.
      EXPECT_TRUE(names.empty()) << c.file;
    }
  }
}

// Five formats hold the same satellite and transponder, each file preceded by EF BB BF, and all
// must give the same two rows. XML frequency 11054000, "V" and "1" all come out as 11054 and
// 'Ver', and 30000000 as 30000. The mark must not end up in a name or in the CSV header.
TEST(ListFaultTest, AUtf8ByteOrderMarkIsSkippedByEveryReader) {
  struct Case {
    std::string file;
    std::string text;
  };
  const std::vector<Case> cases{
      {"Bomsat-42.0E",
       "[CHANNEL]\n\tFREQUENCY = 11054000\n\tPOLARIZATION = VERTICAL\n\tSYMBOL_RATE = 30000000\n"},
      {"Bomsat-42.0E", "S 11054000 V 30000000 3/4\n"},
      {"list.csv",
       "SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate\n1,\"Bomsat-42.0E\",,,,,\n"
       "1,,1,\"11054 V\",11054,\"Ver\",30000\n"},
      {"list.csv",
       "Satellite,Name,Frequency,Polarisation,Symbolrate\n"
       "\"Bomsat-42.0E\",\"11054 V\",11054,\"Ver\",30000\n"},
      {"satellites.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites><sat name=\"Bomsat-42.0E\">"
       "<transponder frequency=\"11054000\" symbol_rate=\"30000000\" polarization=\"1\"/>"
       "</sat></satellites>\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
    WriteFileBytes(dir.File(c.file), "\xEF\xBB\xBF" + c.text);
    const ToolRun run = RunTool(dir.path(), "import " + c.file);
    EXPECT_EQ(run.status, 0) << c.text << "\n" << run.out;
    EXPECT_EQ(WholeList(dir.File("Vornalite.mdb")),
              (std::vector<std::string>{"1|'Bomsat-42.0E'", "1|1|'11054 V'|11054|'Ver'|30000"}))
        << c.text;
  }
}

TEST(ListFaultTest, OnlyRegularFilesOfAListsSizeAreRead) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path(), "init").status, 0);
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  // Sparse: one byte past the limit costs no disk.
  ASSERT_EQ(::truncate((WriteFileBytes(dir.File("huge"), ""), dir.File("huge")).c_str(),
                       256 * 1024 * 1024 + 1),
            0);
  const std::vector<std::pair<std::string, std::string>> cases{
      {"folder", "cannot read 'folder': it is a folder, not a transponder list file"},
      {"fifo", "cannot read 'fifo': it is a FIFO, not a transponder list file"},
      {"/dev/zero", "cannot read '/dev/zero': it is a character device, not a transponder list"},
      {"huge",
       "cannot read 'huge': 268435457 bytes is larger than a transponder list can be (at "
       "most 256 MiB)"},
  };
  for (const auto& [file, message] : cases) {
    const ToolRun run = RunTool(dir.path(), "import " + file);
    EXPECT_EQ(run.status, 1) << file << "\n" << run.out;
    EXPECT_TRUE(Contains(run.out, message)) << file << "\n" << run.out;
  }
  // The same limit is stated in the command's help text.
  EXPECT_TRUE(Contains(RunTool(dir.path(), "import --help").out, "at most 256 MiB"));
}

// The ID columns are 16 bits wide: the import stops short of that and leaves
// the list as it was, rather than storing IDs the program cannot show.
TEST(ListFaultTest, IdsPast32767AreRefusedAndTheImportRolledBack) {
  struct Case {
    std::string sql;
    std::string message;
  };
  // In the first case, satellite 1 already has the file's name and transponder ID 32767, so the
  // file's first transponder would need 32768. In the second, no satellite has that name, and the
  // highest satellite ID is already 32767.
  const std::vector<Case> cases{
      {"INSERT INTO Satalites (ID, Name) VALUES (1, 'Full-42.0E');"
       "INSERT INTO Transponders VALUES (1, 32767, 'Last', 11000, 'Hor', 27500);",
       "satellite 'Full-42.0E' cannot hold more transponders: the next would get ID 32768, "
       "past 32767"},
      {"INSERT INTO Satalites (ID, Name) VALUES (32767, 'Last');",
       "the channel list cannot hold more satellites: 'Full-42.0E' would get ID 32768, past "
       "32767"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string db = dir.File("Vornalite.mdb");
    MakeChannelDb(db, c.sql);
    const std::vector<std::string> before = WholeList(db);
    // The file's name matches the satellite created in the first case, so its two transponders are
    // added under that satellite there.
    WriteFileBytes(dir.File("Full-42.0E"),
                   "S 11054000 V 30000000 3/4\nS 11096000 H 30000000 3/4\n");
    const ToolRun run = RunTool(dir.path(), "import Full-42.0E");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(Contains(run.out, c.message)) << run.out;
    // The list must equal its state before the import, so no transponder or satellite is left over
    // from the refused run.
    EXPECT_EQ(WholeList(db), before);
  }
}

}  // namespace
}  // namespace vornalite::test
