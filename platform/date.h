// The local date and time, and its formatting with a mask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct LocalDate {
  int32_t year;     // e.g. 2024
  int32_t month;    // 1..12
  int32_t day;      // 1..31
  int32_t hour;     // 0..23
  int32_t minute;   // 0..59
  int32_t second;   // 0..60
};

LocalDate NowLocalDate();   // the wall clock in the local time zone

// Mask codes, each replaced by digits: "%yyyy" four-digit year, "%yy" two-digit year, "%mm"
// month, "%dd" day, "%hh" hour, "%ii" minute, "%ss" second (two digits each, zero-padded).
// Everything else, an unknown "%" code included, is copied as it stands.
// "%yy-%mm-%dd-%hh-%ii-%ss" on 9 March 2024 17:05:41 gives "24-03-09-17-05-41".
std::string FormatDate(const LocalDate& date, std::string_view mask);

}  // namespace platform
