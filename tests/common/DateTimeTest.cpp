/*
 * Checks the day-number date encoding, in which 1899-12-30 is day 0 and the fraction is the time
 * of day, through fixed values, a millisecond round trip, format strings, and the current UTC and
 * local time under several time zones.
 */
#include "common/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "support/ScopedTimeZone.h"

namespace merivac {
namespace {

TEST(DateTime, EpochAndKnownDays) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1970, 1, 1), 25569.0);
  // Noon adds half a day, so 2026-12-09 12:00 is day 46365 plus 0.5.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2026, 12, 9, 12), 46365.5);
}

TEST(DateTime, RoundTripsToTheMillisecond) {
  const double t = EncodeDateTime(2026, 12, 9, 19, 40, 59, 999);
  const CivilTime c = DecodeDateTime(t);
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.month, 12);
  EXPECT_EQ(c.day, 9);
  EXPECT_EQ(c.hour, 19);
  EXPECT_EQ(c.minute, 40);
  EXPECT_EQ(c.second, 59);
  EXPECT_EQ(c.msec, 999);
}

TEST(DateTime, Formats) {
  const double t = EncodeDateTime(2026, 12, 9, 20, 1, 10, 123);
  EXPECT_EQ(FormatDateTime("yy-mm-dd hh:nn:ss:zzz", t), "26-12-09 20:01:10:123");
  EXPECT_EQ(FormatDateTime("yymmdd_hhnn", EncodeDateTime(2026, 12, 9, 19, 40)), "261209_1940");
  EXPECT_EQ(FormatDateTime("yyyy mmm dd", t), "2026 Dec 09");
  EXPECT_EQ(FormatDateTime("hhnn", t), "2001");
}

TEST(DateTime, JustBeforeMidnightDoesNotRollOver) {
  // Only 100 ms remain before midnight; a format without milliseconds must truncate, not round up
  // into 2027-01-01.
  const double t = EncodeDateTime(2026, 12, 31, 23, 59, 59, 900);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", t), "2026-12-31 23:59:59");
}

// UTC is the same in every time zone; local time is UTC plus the zone's offset.
TEST(DateTime, SystemUtcNowWhateverTheTimeZone) {
  const struct {
    const char* tz;
    double hoursAhead;
  } zones[] = {{"UTC0", 0}, {"XST-5:30", 5.5}, {"YST+10", -10}, {"ZST-13:45", 13.75}};
  for (const auto& z : zones) {
    testing::ScopedTimeZone zone(z.tz);
    // Unix seconds divided by the seconds per day, plus the 25569 days from day 0 to 1970-01-01,
    // give the expected UTC day number.
    const double epochDays = 25569.0 + static_cast<double>(std::time(nullptr)) / kSecondsPerDay;
    const double utc = SystemUtcNow();
    const double local = SystemLocalNow();
    // Two seconds of tolerance allow for the clock moving between the time() call and the two
    // reads.
    EXPECT_NEAR(utc, epochDays, 2.0 / kSecondsPerDay) << z.tz;
    EXPECT_NEAR((local - utc) * 24, z.hoursAhead, 2.0 / 3600) << z.tz;
  }
}

}  // namespace
}  // namespace merivac
