/*
 * Combines a day with a time span, checking the range before it adds.
 */
#include "model/utils/DateTimeUtil.h"

#include <stdexcept>

namespace velk {

DateTime DateTimeUtil::WithTime(const DateTime& date, const TimeSpan& newDate) {
  const DateTime day = date.Date();
  const int64_t ticks = newDate.Ticks();
  // Bounds are on the sum, not on one day: 25 hours gives 01:00 next day.
  if (ticks < -day.Ticks() || ticks > DateTime::MaxTicks - day.Ticks()) {
    throw std::out_of_range("DateTimeUtil::WithTime: result outside the date range");
  }
  return day.Add(newDate);
}

}  // namespace velk
