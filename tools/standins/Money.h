#pragma once
// Money of the stand-ins: integer cents, never binary floating point. A percentage is kept the
// same way (10.5 % is 1050 "cents of a per cent", i.e. basis points).
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velk::standins {

using Cents = int64_t;
using Json = nlohmann::ordered_json;

// "12.5", "-3", "5.00", " 7 "; more than two fraction digits are rounded half away from zero.
// None for anything else.
std::optional<Cents> ParseCents(std::string_view text);
// A JSON number (or numeric text) in cents; none when it is neither.
std::optional<Cents> CentsOf(const Json& value);
// A fraction (0.1234, "0.10", 1) in basis points of a per cent: 0.10 is 1000 (10 %); none when
// it is not a number.
std::optional<int64_t> BasisPointsOfFraction(const Json& value);
// A money amount as a JSON number (12.5 for 1250).
Json MoneyJson(Cents cents);
// base * rate / per, halves away from zero (a percentage in basis points: per = 10000).
Cents ApplyRate(Cents base, int64_t rate, int64_t per = 10000);

}  // namespace velk::standins
