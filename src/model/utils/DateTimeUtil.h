#pragma once
#include "model/core/DateTime.h"

namespace velk {

struct DateTimeUtil {
  // The date part of `date` (midnight, same kind) plus `newDate` as the time of day.
  // Throws std::out_of_range when the result falls outside the calendar's range.
  static DateTime WithTime(const DateTime& date, const TimeSpan& newDate);
};

}  // namespace velk
