// What the receiver would not take as the user meant it, found before the
// list is sent, with what it would get instead.
#include "upload/send_check.h"

#include <gtest/gtest.h>

#include "db/db_connection.h"
#include "db/db_query.h"
#include "db/tables.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

// One parameter. findings lists each finding as the fields joined by '|' in the order shown, and
// is empty when nothing would be sent wrong.
struct CheckCase {
  const char* what;
  std::string rows;
  std::vector<std::string> findings;  // "satellite|transponder|row|what|sent"
};

// gtest calls this to print a parameter, so failures show the case name.
void PrintTo(const CheckCase& check, std::ostream* out) {
  *out << check.what;
}

// The members are built in this order because the transponder query takes the satellite query, and
// the chdir needs the directory to exist first.
class SendCheckTest : public testing::TestWithParam<CheckCase> {
 protected:
  // Builds the database from rows, connects, and opens both queries before the check walks them.
  // Each finding is flattened to one string, so a mismatch shows every field at once.
  std::vector<std::string> Findings(const std::string& rows) {
    MakeChannelDb(dir_.File(db::kDatabaseFileName), rows);
    db::UseChannelDatabase(connection_);
    connection_.ConnectDatabase();
    satellites_->ActivateQuery();
    transponders_->ActivateQuery();
    std::vector<std::string> lines;
    for (const upload::SendFinding& f : upload::FindSendProblems(*satellites_, *transponders_))
      lines.push_back(f.satellite + "|" + f.transponder + "|" + std::to_string(f.row) + "|" +
                      f.what + "|" + f.sent);
    return lines;
  }

  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
  db::DbConnection connection_;
  std::unique_ptr<db::DbQuery> satellites_ = db::MakeSatelliteQuery(connection_);
  std::unique_ptr<db::DbQuery> transponders_ = db::MakeTransponderQuery(connection_, *satellites_);
};

TEST_P(SendCheckTest, FindsWhatTheReceiverWouldGetWrong) {
  EXPECT_EQ(Findings(GetParam().rows), GetParam().findings);
}

// A single satellite with ID 1, for cases that test transponders only.
const std::string kSatA = "INSERT INTO Satalites VALUES (1, 'Sat A');";

// Findings show what goes out instead. Numbers keep their low 16 bits (70000 becomes 70000 − 65536
// = 4464, while 999 and 9999 stay) and NULL numbers go as 0. Anything but exact "Hor" goes as Ver.
// Names are cut to 16 or 10 characters, and only characters missing from Windows-1254 become ?.
// Satellite findings come first, with row 0. Transponder rows follow the query's order, so the
// NULL SatID row is row 1. Only U, the second match on Sat A, is a duplicate; W on Sat B is not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SendCheckTest,
    testing::Values(
        CheckCase{"Clean",
                  "INSERT INTO Satalites VALUES (1, 'Türksat 42E'), (2, 'Hotbird 13E');"
                  "INSERT INTO Transponders VALUES (1, 1, '12207 Ş', 12207, 'Ver', 27500),"
                  "(1, 2, '11054', 10000, 'Hor', 45000), (2, 1, 'x', 13000, 'Hor', 1000);",
                  {}},
        CheckCase{"EmptyNumbers",
                  kSatA + "INSERT INTO Transponders VALUES (1, 1, 'T', NULL, 'Ver', NULL);",
                  {"Sat A|T|1|frequency empty|\"T\" Ver 0 MHz 0 kS/s",
                   "Sat A|T|1|symbol rate empty|\"T\" Ver 0 MHz 0 kS/s"}},
        CheckCase{"NumbersOutsideTheGrid",
                  kSatA + "INSERT INTO Transponders VALUES (1, 1, 'T', 70000, 'Hor', 999),"
                          "(1, 2, 'U', 9999, 'Hor', 45001);",
                  {"Sat A|T|1|frequency 70000 outside 10000 to 13000 MHz|\"T\" Hor 4464 MHz 999 "
                   "kS/s",
                   "Sat A|T|1|symbol rate 999 outside 1000 to 45000 kS/s|\"T\" Hor 4464 MHz 999 "
                   "kS/s",
                   "Sat A|U|2|frequency 9999 outside 10000 to 13000 MHz|\"U\" Hor 9999 MHz 45001 "
                   "kS/s",
                   "Sat A|U|2|symbol rate 45001 outside 1000 to 45000 kS/s|\"U\" Hor 9999 MHz "
                   "45001 kS/s"}},
        CheckCase{"PolarisationNotExactly",
                  kSatA + "INSERT INTO Transponders VALUES (1, 1, 'T', 12000, 'hor', 27500),"
                          "(1, 2, 'U', 12100, NULL, 27500), (1, 3, 'V', 12200, 'H', 27500);",
                  {"Sat A|T|1|polarisation \"hor\" is neither \"Ver\" nor \"Hor\"|\"T\" Ver "
                   "12000 MHz 27500 kS/s",
                   "Sat A|U|2|polarisation empty|\"U\" Ver 12100 MHz 27500 kS/s",
                   "Sat A|V|3|polarisation \"H\" is neither \"Ver\" nor \"Hor\"|\"V\" Ver 12200 "
                   "MHz 27500 kS/s"}},
        CheckCase{"TransponderWithoutSatelliteLeavesOneWithout",
                  kSatA + "INSERT INTO Transponders VALUES (9, 1, 'T', 12000, 'Ver', 27500),"
                          "(NULL, 1, 'U', 12000, 'Ver', 27500);",
                  {"Sat A||0|satellite without transponders|\"Sat A\"",
                   "no SatID (no satellite)|U|1|its satellite does not exist: the receiver "
                   "pairs it with another|\"U\" Ver 12000 MHz 27500 kS/s",
                   "SatID 9 (no satellite)|T|2|its satellite does not exist: the receiver pairs "
                   "it with another|\"T\" Ver 12000 MHz 27500 kS/s"}},
        CheckCase{"NamesCutOrWithoutTheirCharacters",
                  "INSERT INTO Satalites VALUES (1, 'Seventeen chars!!'), (2, 'Kar ☃');"
                  "INSERT INTO Transponders VALUES (1, 1, 'ABCDEFGHIJK', 12000, 'Ver', 27500),"
                  "(2, 1, '€ Ğ ✓', 12000, 'Ver', 27500);",
                  {"Seventeen chars!!||0|name longer than 16 characters: cut|\"Seventeen "
                   "chars!\"",
                   "Kar ☃||0|name holds characters that Windows-1254 lacks: sent as ?|\"Kar ?\"",
                   "Seventeen chars!!|ABCDEFGHIJK|1|name longer than 10 characters: "
                   "cut|\"ABCDEFGHIJ\" Ver 12000 MHz 27500 kS/s",
                   "Kar ☃|€ Ğ ✓|2|name holds characters that Windows-1254 lacks: sent as ?|\"€ Ğ "
                   "?\" Ver 12000 MHz 27500 kS/s"}},
        CheckCase{"DuplicatesOfTheSameSatelliteOnly",
                  "INSERT INTO Satalites VALUES (1, 'Sat A'), (2, 'Sat B');"
                  "INSERT INTO Transponders VALUES (1, 1, 'T', 12000, 'Ver', 27500),"
                  "(1, 2, 'U', 12000, 'Ver', 27500), (1, 3, 'V', 12000, 'Hor', 27500),"
                  "(2, 1, 'W', 12000, 'Ver', 27500);",
                  {"Sat A|U|2|duplicate: same satellite, frequency, polarisation and symbol "
                   "rate|\"U\" Ver 12000 MHz 27500 kS/s"}}),
    [](const testing::TestParamInfo<CheckCase>& param) { return param.param.what; });

}  // namespace
}  // namespace vornalite::test
