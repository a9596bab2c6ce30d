// Names the list library gives satellites and transponders.
#include "lists/list_names.h"

#include <gtest/gtest.h>

namespace vornalite::lists {
namespace {

TEST(ListNamesTest, LongSatelliteNamesKeepTheirPosition) {
  EXPECT_EQ(FitSatelliteName("Turksat-42.0E"), "Turksat-42.0E");
  EXPECT_EQ(FitSatelliteName("Eutelsat-16A-16.0E"), "Eutelsat-16A-16E");
  EXPECT_EQ(FitSatelliteName("Hispasat-30W-5-30.0W"), "Hispasat30W5-30W");
  EXPECT_EQ(FitSatelliteName("TurkmenlemMonacoSat-52.0E"), "TurkmenlemMo-52E");
  EXPECT_EQ(FitSatelliteName("Telstar-18-Vantage-138.0E"), "Telstar18Va-138E");
}

TEST(ListNamesTest, LongNamesWithoutPositionKeepWholeWords) {
  EXPECT_EQ(FitSatelliteName("A name with no position at all"), "A name with no");
  EXPECT_EQ(FitSatelliteName("Intelsat 901 (Europe beam)"), "Intelsat 901");
  // No word boundary within reach: cut at 16 characters.
  EXPECT_EQ(FitSatelliteName("AVeryLongSatelliteName"), "AVeryLongSatelli");
  EXPECT_EQ(FitSatelliteName("Çok uzun Türkçe uydu adı"), "Çok uzun Türkçe");
}

}  // namespace
}  // namespace vornalite::lists
