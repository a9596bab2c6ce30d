// Column type checks on activation, against real files with odd schemas.
#include <gtest/gtest.h>

#include "db/field.h"
#include "db_fixture.h"

namespace vornalite::test {
namespace {

using db::FieldType;

// Matching ignores case and runs of spaces. Only an INTEGER that is a row id alias becomes
// AutoInc. Declared types the layer has no name for fall back by SQLite affinity: a type
// containing INT gets Integer; CHAR, CLOB or TEXT gets WideString; DOUB gets Float. NUMERIC
// affinity and BLOB map to Unknown. So INT2 gives Integer, not SmallInt, and DECIMAL gives
// Unknown.
TEST(FieldTypeTest, DeclaredTypesMapToTheLayersTypeNames) {
  struct Case {
    const char* declared;
    bool rowid_alias;
    const char* name;
  };
  const Case cases[] = {
      {"SMALLINT", false, "SmallInt"},
      {"smallint", false, "SmallInt"},
      {"INT", false, "Integer"},
      {"INTEGER", false, "Integer"},
      {"MEDIUMINT", false, "Integer"},
      {"INTEGER", true, "AutoInc"},
      {"WORD", false, "Word"},
      {"unsigned  smallint", false, "Word"},
      {"BIGINT", false, "LargeInt"},
      {"INT8", false, "LargeInt"},
      {"CHAR(3)", false, "String"},
      {"VARCHAR (16)", false, "String"},
      {"NVARCHAR(12)", false, "WideString"},
      {"TEXT", false, "WideString"},
      {"MEMO", false, "WideString"},
      {"NCHAR", false, "WideString"},
      {"CLOB", false, "WideString"},
      {"REAL", false, "Float"},
      {"DOUBLE", false, "Float"},
      {"BOOLEAN", false, "Boolean"},
      {"", false, "Unknown"},
      {"BLOB", false, "Unknown"},
      {"DATETIME", false, "Unknown"},
      // Types the layer has no name for take the one of their affinity;
      // numeric affinity has none.
      {"CHARACTER(12)", false, "WideString"},
      {"VARYING CHARACTER(12)", false, "WideString"},
      {"NATIVE CHARACTER(12)", false, "WideString"},
      {"LONGTEXT", false, "WideString"},
      {"INT2", false, "Integer"},
      {"TINYINT", false, "Integer"},
      {"UNSIGNED INT", false, "Integer"},
      {"DOUBLE PRECISION", false, "Float"},
      {"DECIMAL(10,5)", false, "Unknown"},
      {"NUMERIC", false, "Unknown"},
  };
  // The declared text is streamed with a failure so that a failing row names its case.
  for (const Case& c : cases)
    EXPECT_EQ(db::FieldTypeName(db::FieldTypeFromDeclared(c.declared, c.rowid_alias)), c.name)
        << c.declared;
}

// Builds Vornalite.mdb from the given CREATE statements instead of the
// program's own schema.
class OddSchemaTest : public ::testing::Test {
 protected:
  // Writes only the given schema, with no rows, into the working directory chdir_ set up. It then
  // activates the transponder query, which activates satellites too. The return is the exception
  // text, or "" on success; each branch also checks Active agrees.
  std::string Activate(const std::string& schema) {
    ExecSql(dir_.File(db::kDatabaseFileName), schema);
    db::DbConnection connection;
    db::UseChannelDatabase(connection);
    auto satellites = db::MakeSatelliteQuery(connection);
    auto transponders = db::MakeTransponderQuery(connection, *satellites);
    try {
      transponders->ActivateQuery();
    } catch (const std::exception& e) {
      EXPECT_FALSE(transponders->Active());
      return e.what();
    }
    EXPECT_TRUE(transponders->Active());
    return "";
  }

  TempDir dir_;
  ScopedChdir chdir_{dir_.path()};
};

// The program's own Transponders schema, so the cases below vary only Satalites.ID.
constexpr const char* kTransponders =
    "CREATE TABLE Transponders (SatID SMALLINT, ID SMALLINT, Name NVARCHAR(12), "
    "Frequency INTEGER, Polarisation NVARCHAR(3), Symbolrate INTEGER);";

TEST_F(OddSchemaTest, SatelliteIdsOfAnyIntegerFamilyTypeAreAccepted) {
  const char* ids[] = {"ID SMALLINT", "ID INT", "ID INTEGER PRIMARY KEY",
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT", "ID UNSIGNED SMALLINT"};
  // Each ID gets its own directory, because the CREATE statements would fail on tables left by the
  // previous iteration. Only the satellite query is activated.
  for (const char* id : ids) {
    TempDir dir;
    ScopedChdir in(dir.path());
    ExecSql(dir.File(db::kDatabaseFileName),
            std::string("CREATE TABLE Satalites (") + id + ", Name VARCHAR(16));" + kTransponders);
    db::DbConnection connection;
    db::UseChannelDatabase(connection);
    auto satellites = db::MakeSatelliteQuery(connection);
    EXPECT_NO_THROW(satellites->ActivateQuery()) << id;
  }
}

TEST_F(OddSchemaTest, ColumnsOfAnotherFamilyFailWithTheTypeNames) {
  struct Case {
    const char* transponders;
    const char* message;
  };
  // The fourth case declares several columns with other types, yet its message names only ID,
  // which has no declared type and so is Unknown. A missing column reports "not found" rather than
  // a type mismatch.
  const Case cases[] = {
      {"SatID SMALLINT, ID SMALLINT, Name NVARCHAR(12), Frequency TEXT, Polarisation "
       "NVARCHAR(3), Symbolrate INTEGER",
       "Transponders: Type mismatch for field 'Frequency', expecting: Integer actual: WideString"},
      {"SatID BIGINT, ID SMALLINT, Name NVARCHAR(12), Frequency INTEGER, Polarisation "
       "NVARCHAR(3), Symbolrate INTEGER",
       "Transponders: Type mismatch for field 'SatID', expecting: SmallInt actual: LargeInt"},
      {"SatID SMALLINT, ID SMALLINT, Name INTEGER, Frequency INTEGER, Polarisation "
       "NVARCHAR(3), Symbolrate INTEGER",
       "Transponders: Type mismatch for field 'Name', expecting: WideString actual: Integer"},
      {"SatID SMALLINT, ID, Name TEXT, Frequency INTEGER, Polarisation CHAR(3), Symbolrate "
       "REAL",
       "Transponders: Type mismatch for field 'ID', expecting: SmallInt actual: Unknown"},
      {"SatID SMALLINT, ID SMALLINT, Name TEXT, Frequency INTEGER, Polarisation CHAR(3)",
       "Transponders: Field 'Symbolrate' not found"},
  };
  // A new directory for each case, for the same reason as above. Satalites is fixed to a valid
  // schema, so any failure comes from Transponders.
  for (const Case& c : cases) {
    TempDir dir;
    ScopedChdir in(dir.path());
    ExecSql(dir.File(db::kDatabaseFileName),
            std::string("CREATE TABLE Satalites (ID INTEGER PRIMARY KEY, Name TEXT);"
                        "CREATE TABLE Transponders (") +
                c.transponders + ");");
    db::DbConnection connection;
    db::UseChannelDatabase(connection);
    auto satellites = db::MakeSatelliteQuery(connection);
    auto transponders = db::MakeTransponderQuery(connection, *satellites);
    EXPECT_EQ(MESSAGE_OF(transponders->ActivateQuery()), c.message);
    EXPECT_FALSE(transponders->Active());
  }
}

// Shows CHAR, TEXT and VARCHAR of any declared length accepted for text columns, and INT,
// MEDIUMINT, WORD and INTEGER for integer ones. Columns may appear in any order, and the extra
// Band and Extra columns are ignored.
TEST_F(OddSchemaTest, NarrowAndWideTextOfAnyLengthAndExtraColumnsAreAccepted) {
  EXPECT_EQ(Activate("CREATE TABLE Satalites (ID INT, Name CHAR(40), Band TEXT);"
                     "CREATE TABLE Transponders (Symbolrate INT, Polarisation TEXT, Name "
                     "VARCHAR(255), Frequency MEDIUMINT, ID WORD, SatID INTEGER, Extra BLOB);"),
            "");
}

// Each declared type here has no layer name and is accepted through its affinity, as mapped by
// FieldTypeFromDeclared above.
TEST_F(OddSchemaTest, TypesNamedByOtherProgramsOpenAndTakeEditsAsTheirAffinityStoresThem) {
  ExecSql(dir_.File(db::kDatabaseFileName),
          "CREATE TABLE Satalites (ID TINYINT, Name VARYING CHARACTER(16));"
          "CREATE TABLE Transponders (SatID INT2, ID UNSIGNED INT, Name LONGTEXT, "
          "Frequency TINYINT, Polarisation NATIVE CHARACTER(3), Symbolrate INT);"
          "INSERT INTO Satalites VALUES (1, 'Türksat');"
          "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);");
  db::DbConnection connection;
  db::UseChannelDatabase(connection);
  auto satellites = db::MakeSatelliteQuery(connection);
  auto transponders = db::MakeTransponderQuery(connection, *satellites);
  transponders->ActivateQuery();
  EXPECT_EQ(transponders->ColumnText("SatName"), "T\xFCrksat");
  EXPECT_EQ(transponders->ColumnInteger("Frequency"), 11054);
  // A name of digits stays text in a text column, and what the query holds
  // after the post is what the file holds.
  transponders->EditRow();
  // "0123" goes into LONGTEXT, which has text affinity, so the leading zero survives. "12000" goes
  // into TINYINT, which has integer affinity, so it is stored as an integer.
  transponders->SetColumn("Name", "0123");
  transponders->SetColumn("Frequency", "12000");
  transponders->PostRow();
  // `typeof` reads back the storage class of each column after the post: text for Name and integer
  // for Frequency.
  EXPECT_EQ(QueryColumn(dir_.File(db::kDatabaseFileName),
                        "SELECT typeof(Name) || ' ' || typeof(Frequency) FROM Transponders"),
            std::vector<std::string>{"text integer"});
  // The value the query holds after the post is still the text "0123", equal to what the file
  // stores.
  EXPECT_EQ(transponders->ColumnValue("Name"), db::Value("0123"));
}

}  // namespace
}  // namespace vornalite::test
