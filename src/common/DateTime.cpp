// DateTime.cpp - day-count date-times and their formatting.
#include "common/DateTime.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace merivac {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Shifting January and February into the previous year makes each year run from March, so the
  // leap day is the last day of its year and month lengths repeat; for 1970-01-01, y becomes 1969,
  // era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  // Subtracting 399 first makes the division round toward minus infinity for negative years, so
  // yoe stays in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil; 146097 is the day count of a Gregorian 400-year cycle.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

constexpr int64_t kEpochOffsetDays = 25569;  // 1899-12-30 .. 1970-01-01

std::string TwoDigits(int v) {
  std::string s = std::to_string(v % 100);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

// Day and month are not range-checked, so an overlong day rolls into the next month; 2000-01-01
// 12:00 gives 10957 + 25569 + 0.5 = 36526.5.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                       kEpochOffsetDays;
  const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec;
  return static_cast<double>(days) + ms / kMsPerDay;
}

double EncodeDateTime(const CivilTime& c) {
  return EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.msec);
}

CivilTime DecodeDateTime(double t) {
  // Rounding to whole milliseconds here means a value just below a second boundary shows the next
  // second rather than 999 ms.
  const int64_t totalMs = std::llround(t * kMsPerDay);
  int64_t days = totalMs / 86400000;
  int64_t msOfDay = totalMs % 86400000;
  // Integer division truncates toward zero, so a negative count gets borrowed from the day; t =
  // -0.25 gives -21600000 ms, then 64800000 ms on day -1, which is 1899-12-29 18:00.
  if (msOfDay < 0) {
    msOfDay += 86400000;
    days -= 1;
  }
  CivilTime c;
  CivilFromDays(days - kEpochOffsetDays, c.year, c.month, c.day);
  c.hour = static_cast<int>(msOfDay / 3600000);
  c.minute = static_cast<int>(msOfDay / 60000 % 60);
  c.second = static_cast<int>(msOfDay / 1000 % 60);
  c.msec = static_cast<int>(msOfDay % 1000);
  return c;
}

std::string FormatDateTime(const std::string& format, double t) {
  static const std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const CivilTime c = DecodeDateTime(t);
  std::string out;
  size_t i = 0;
  // compare reads past the end safely and returns non-zero there, so a token cut off at the end of
  // format is copied as plain characters.
  auto starts = [&](const char* token) { return format.compare(i, std::char_traits<char>::length(token), token) == 0; };
  while (i < format.size()) {
    // Longer tokens are tried first, so "yyyy" is not read as two "yy" and "mmm" not as "mm"
    // followed by a plain "m".
    if (starts("yyyy")) {
      out += std::to_string(c.year);
      i += 4;
    } else if (starts("yy")) {
      // TwoDigits keeps the last two digits, so day count 0 formats "yymmdd_hhnn" as
      // "991230_0000".
      out += TwoDigits(c.year);
      i += 2;
    } else if (starts("mmm")) {
      out += kMonths[static_cast<size_t>(c.month - 1)];
      i += 3;
    } else if (starts("mm")) {
      out += TwoDigits(c.month);
      i += 2;
    } else if (starts("dd")) {
      out += TwoDigits(c.day);
      i += 2;
    } else if (starts("hh")) {
      out += TwoDigits(c.hour);
      i += 2;
    } else if (starts("nn")) {
      out += TwoDigits(c.minute);
      i += 2;
    } else if (starts("ss")) {
      out += TwoDigits(c.second);
      i += 2;
    } else if (starts("zzz")) {
      std::string ms = std::to_string(c.msec);
      // Pads to three digits, so 7 ms becomes "007".
      out += std::string(3 - ms.size(), '0') + ms;
      i += 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

std::optional<double> ParseCycleName(const std::string& text) {
  // The five pairs sit at 0, 2, 4, 7 and 9, around the '_' at 6.
  if (text.size() != 11 || text[6] != '_') return std::nullopt;
  int v[5];
  const size_t at[5] = {0, 2, 4, 7, 9};
  for (int k = 0; k < 5; ++k) {
    const char hi = text[at[k]], lo = text[at[k] + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return std::nullopt;
    v[k] = (hi - '0') * 10 + (lo - '0');
  }
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59) {
    return std::nullopt;
  }
  const double t = EncodeDateTime(2000 + v[0], v[1], v[2], v[3], v[4]);
  // The range checks let a day past the month's end through; EncodeDateTime rolls it into the next
  // month, so "000231_1200" formats back as "000302_1200" and is refused.
  if (FormatDateTime("yymmdd_hhnn", t) != text) return std::nullopt;  // e.g. 31 February
  return t;
}

namespace {

// Days since 1899-12-30 of the system clock, as civil time by `convert`
// (localtime_r or gmtime_r).
double SystemNow(std::tm* (*convert)(const std::time_t*, std::tm*)) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Seconds and milliseconds come from one reading of the clock, so they cannot disagree across a
  // second boundary.
  const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm civil{};
  convert(&secs, &civil);
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  return EncodeDateTime(civil.tm_year + 1900, civil.tm_mon + 1, civil.tm_mday, civil.tm_hour,
                        civil.tm_min, civil.tm_sec, static_cast<int>(ms % 1000));
}

}  // namespace

double SystemLocalNow() { return SystemNow(localtime_r); }

double SystemUtcNow() { return SystemNow(gmtime_r); }

}  // namespace merivac
