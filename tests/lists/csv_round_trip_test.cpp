// The CSV the list library writes reads back through its own reader with
// every stored value as it was: the window's export and import rely on it
// without a database in between.
#include <gtest/gtest.h>

#include <sstream>

#include "lists/channel_csv.h"
#include "lists/list_readers.h"

namespace vornalite::lists {
namespace {

TEST(CsvRoundTripTest, EveryValueNullAndOrphanComesBackAsWritten) {
  const std::vector<StoredSatellite> written = {
      {3,
       true,
       "Türk \"4A\", 42E",
       {{1, "A, \"b\"", 11054, "Ver", 30000},
        {2, std::nullopt, std::nullopt, "", std::nullopt},
        {7, "", 99999, "hor", -1}}},
      {4, true, std::nullopt, {}},
      {9, false, std::nullopt, {{1, "orphan", 12000, "Hor", 27500}}},
  };
  std::ostringstream csv;
  WriteChannelCsv(written, csv);
  const std::vector<SourceSatellite> read = ReadChannelCsv("list.csv", csv.str());

  ASSERT_EQ(read.size(), written.size()) << csv.str();
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].id, written[i].id);
    EXPECT_EQ(read[i].listed, written[i].listed);
    if (written[i].listed) {
      EXPECT_EQ(read[i].name, written[i].name);
    }
    ASSERT_EQ(read[i].transponders.size(), written[i].transponders.size());
    for (std::size_t j = 0; j < read[i].transponders.size(); ++j) {
      const StoredTransponder& want = written[i].transponders[j];
      ASSERT_TRUE(read[i].transponders[j].exact.has_value());
      const StoredTransponder& got = *read[i].transponders[j].exact;
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.frequency, want.frequency);
      EXPECT_EQ(got.polarisation, want.polarisation);
      EXPECT_EQ(got.symbolrate, want.symbolrate);
    }
  }
}

}  // namespace
}  // namespace vornalite::lists
