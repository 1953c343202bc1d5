/*
 * Reads the local time into a plain struct and expands a mask from left to right, replacing known
 * codes and copying the rest.
 */
#include "platform/date.h"

#include <ctime>

#include "platform/number_text.h"

namespace platform {

LocalDate NowLocalDate() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

namespace {

// The width is a minimum: 7 at width 2 gives "07", but longer numbers are not cut. Negative values
// print as zero.
void AppendDigits(std::string& out, int32_t value, int width) {
  const std::string digits = IntToUtf8(value < 0 ? 0 : value);
  for (int pad = static_cast<int>(digits.size()); pad < width; ++pad) out.push_back('0');
  out += digits;
}

}  // namespace

std::string FormatDate(const LocalDate& date, std::string_view mask) {
  struct Code {
    std::string_view text;
    int32_t value;
    int width;
    int modulo;   // 0: whole value
  };
  // The first match wins, so "%yyyy" must precede "%yy"; otherwise it would give "24yy" for 2024.
  const Code codes[] = {
      {"%yyyy", date.year, 4, 0},  {"%yy", date.year, 2, 100}, {"%mm", date.month, 2, 0},
      {"%dd", date.day, 2, 0},     {"%hh", date.hour, 2, 0},   {"%ii", date.minute, 2, 0},
      {"%ss", date.second, 2, 0},
  };
  std::string out;
  size_t i = 0;
  while (i < mask.size()) {
    bool matched = false;
    if (mask[i] == '%') {
      for (const Code& code : codes) {
        if (mask.substr(i, code.text.size()) == code.text) {
          AppendDigits(out, code.modulo ? code.value % code.modulo : code.value, code.width);
          i += code.text.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) out.push_back(mask[i++]);
  }
  return out;
}

}  // namespace platform
