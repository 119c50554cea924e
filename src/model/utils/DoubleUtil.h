#pragma once
#include <string>

namespace velk {

struct DoubleUtil {
  // A duration given in minutes: above 1440 ">1 Day"; above 60 the hours rounded to two places
  // (halves away from zero) in their shortest form, "1.5 hrs"; otherwise the minutes rounded
  // down, "59 mins".
  static std::string ToDurationString(double minutes);
};

}  // namespace velk
