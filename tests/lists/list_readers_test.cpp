// The readers take lists as other programs write them: a CSV saved by a
// spreadsheet program, satellites.xml with the position in front of the name.
#include "lists/list_readers.h"

#include <gtest/gtest.h>

#include <tuple>

#include "lists/list_names.h"

namespace vornalite::lists {
namespace {

// Every stored value of a CSV's transponders, one text per row.
std::vector<std::string> Rows(const std::vector<SourceSatellite>& satellites) {
  // Flattens the satellites into one text per transponder, such as "Türksat|A|11054|Ver|30000". An
  // absent text shows as "NULL" and an absent number as -1.
  std::vector<std::string> rows;
  for (const SourceSatellite& satellite : satellites) {
    for (const SourceTransponder& transponder : satellite.transponders) {
      // value() throws when a transponder has no exact stored form, which fails the test.
      const StoredTransponder& t = transponder.exact.value();
      rows.push_back(satellite.name.value_or("NULL") + "|" + t.name.value_or("NULL") + "|" +
                     std::to_string(t.frequency.value_or(-1)) + "|" +
                     t.polarisation.value_or("NULL") + "|" +
                     std::to_string(t.symbolrate.value_or(-1)));
    }
  }
  return rows;
}

// what names the variant in test names and failure output.
struct CsvCase {
  const char* what;
  std::string text;
};
// Makes gtest print only the variant's name instead of the whole CSV text.
void PrintTo(const CsvCase& variant, std::ostream* out) {
  *out << variant.what;
}

class SpreadsheetCsvTest : public testing::TestWithParam<CsvCase> {};

TEST_P(SpreadsheetCsvTest, ReadsTheSameRowsAsTheExportedCsv) {
  // In every variant, single-letter polarisations of either case become "Ver" or "Hor", while the
  // lowercase word "hor" is kept as written.
  const std::vector<std::string> want = {"Türksat|A|11054|Ver|30000", "Türksat|B|12207|Hor|27500",
                                         "Türksat|C|12000|Hor|27500", "Türksat|D|12100|Ver|1000",
                                         "Türksat|E|12200|hor|1000"};
  EXPECT_EQ(Rows(ReadChannelCsv("list.csv", GetParam().text)), want);
}

// The UTF-8 byte order mark that spreadsheet programs put in front of a saved CSV.
const std::string kBom = "\xEF\xBB\xBF";

// Covers four forms of one list. The first is the exported form: commas, quoted texts, and a
// satellite row joined to its transponder rows by SatID. The second adds a BOM, semicolons, bare
// texts and CR LF line ends. The third quotes every header field. The last has only the Satellite
// column, with the name repeated on every row. The lambda turns each case's what into the test
// name.
INSTANTIATE_TEST_SUITE_P(
    Variants, SpreadsheetCsvTest,
    testing::Values(CsvCase{"ExportedWithCommas",
                            "SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate\n"
                            "1,\"Türksat\",,,,,\n"
                            "1,,1,\"A\",11054,\"Ver\",30000\n1,,2,\"B\",12207,\"Hor\",27500\n"
                            "1,,3,\"C\",12000,\"H\",27500\n1,,4,\"D\",12100,\"v\",1000\n"
                            "1,,5,\"E\",12200,\"hor\",1000\n"},
                    CsvCase{"BomSemicolonsLettersAndCrLf",
                            kBom + "SatID;Satellite;ID;Name;Frequency;Polarisation;Symbolrate\r\n"
                                   "1;Türksat;;;;;\r\n"
                                   "1;;1;A;11054;V;30000\r\n1;;2;B;12207;H;27500\r\n"
                                   "1;;3;C;12000;h;27500\r\n1;;4;D;12100;Ver;1000\r\n"
                                   "1;;5;E;12200;hor;1000\r\n"},
                    CsvCase{
                        "QuotedHeaderAndTexts",
                        "\"SatID\";\"Satellite\";\"ID\";\"Name\";\"Frequency\";\"Polarisation\";"
                        "\"Symbolrate\"\n"
                        "1;\"Türksat\";;;;;\n"
                        "1;;1;\"A\";11054;\"V\";30000\n1;;2;\"B\";12207;\"H\";27500\n"
                        "1;;3;\"C\";12000;\"Hor\";27500\n1;;4;\"D\";12100;\"v\";1000\n"
                        "1;;5;\"E\";12200;\"hor\";1000\n"},
                    CsvCase{"NameOnlyWithBomAndSemicolons",
                            kBom + "Satellite;Name;Frequency;Polarisation;Symbolrate\n"
                                   "Türksat;A;11054;v;30000\nTürksat;B;12207;H;27500\n"
                                   "Türksat;C;12000;H;27500\nTürksat;D;12100;V;1000\n"
                                   "Türksat;E;12200;hor;1000\n"}),
    [](const testing::TestParamInfo<CsvCase>& param) { return param.param.what; });

// With semicolons as separators, a semicolon inside quotes is part of the text, and the single "H"
// still becomes "Hor".
TEST(SpreadsheetCsvTest, ASemicolonInsideAQuotedFieldStaysInTheField) {
  const std::vector<SourceSatellite> read =
      ReadChannelCsv("list.csv",
                     "Satellite;Name;Frequency;Polarisation;Symbolrate\n"
                     "\"A;B\";\"x;y\";11054;H;30000\n");
  EXPECT_EQ(Rows(read), std::vector<std::string>{"A;B|x;y|11054|Hor|30000"});
}

TEST(SpreadsheetCsvTest, AHeaderOfNeitherKindIsRefusedWithItsLine) {
  EXPECT_THROW(
      {
        try {
          ReadChannelCsv("list.csv", kBom + "SatID|Satellite|ID|Name|Frequency\n1|A||||\n");
        } catch (const Error& error) {
          EXPECT_STREQ(error.what(),
                       "list.csv:1: expected the header "
                       "SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate");
          throw;
        }
      },
      Error);
}

// satellites.xml writes the position first; the fitted name keeps it and the
// whole words after it that fit in 16 characters, and never joins two words.
TEST(SatellitesXmlNamesTest, PositionInFrontKeepsItsWholeWords) {
  // Each fitted name is at most 16 characters. For example, "7.0E Eutelsat 7A" takes exactly 16,
  // and adding " 7B" would pass the limit. In "4.8E  Astra   4A" the runs of spaces are counted as
  // written and total 16.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"13.0E Hot Bird 13B/13C/13E", "13.0E Hot Bird"},
      {"19.2E Astra 1KR/1L/1M/1N", "19.2E Astra"},
      {"30.0W Hispasat 30W-5/30W-6", "30.0W Hispasat"},
      {"7.0E Eutelsat 7A 7B Ka", "7.0E Eutelsat 7A"},
      {"42.0E Türksat 3A/4A/5B", "42.0E Türksat"},
      // The first word alone is too long for the room left: cut to fill it.
      {"9.0E Eutelsat9BKaSatCommunications", "9.0E Eutelsat9BK"},
      {"4.8E  Astra   4A", "4.8E  Astra   4A"},  // fits: stored as written
  };
  // Builds one sat element per case, each with a single transponder, in the order of the cases.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
  for (const auto& [name, fitted] : cases)
    xml += "<sat name=\"" + name +
           "\"><transponder frequency=\"11054000\" symbol_rate=\"30000000\" "
           "polarization=\"1\"/></sat>\n";
  xml += "</satellites>\n";
  const std::vector<SourceSatellite> read = ReadSatellitesXml("satellites.xml", xml);
  ASSERT_EQ(read.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // name is an optional; it must be present and equal to the fitted text.
    EXPECT_EQ(read[i].name, cases[i].second) << cases[i].first;
    EXPECT_EQ(read[i].transponders.size(), 1U);
  }
}

}  // namespace
}  // namespace vornalite::lists
