#pragma once
// One query parameter of an order-server request, its value already in the text form that the
// server reads: texts as they are, integers in decimal digits, decimals with their own scale,
// booleans "True" or "False", date-times as "MM/dd/yyyy HH:mm:ss". A parameter without a value
// is sent as its name alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/DateTime.h"
#include "model/core/Decimal.h"

namespace velk {

struct QueryParam {
  std::string Name;
  std::optional<std::string> Value;

  QueryParam(std::string name, std::optional<std::string> value) : Name(std::move(name)), Value(std::move(value)) {}
  QueryParam(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
  QueryParam(std::string name, const char* value) : Name(std::move(name)), Value(std::string(value)) {}
  QueryParam(std::string name, std::string_view value) : Name(std::move(name)), Value(std::string(value)) {}
  QueryParam(std::string name, std::nullopt_t) : Name(std::move(name)) {}
  QueryParam(std::string name, int32_t value) : Name(std::move(name)), Value(std::to_string(value)) {}
  QueryParam(std::string name, int64_t value) : Name(std::move(name)), Value(std::to_string(value)) {}
  QueryParam(std::string name, const Decimal& value) : Name(std::move(name)), Value(value.ToString()) {}
  QueryParam(std::string name, bool value) : Name(std::move(name)), Value(value ? "True" : "False") {}
  QueryParam(std::string name, const DateTime& value) : Name(std::move(name)), Value(FormatDateTime(value)) {}
  QueryParam(std::string name, const std::optional<DateTime>& value)
      : Name(std::move(name)), Value(value ? std::optional<std::string>(FormatDateTime(*value)) : std::nullopt) {}

  static std::string FormatDateTime(const DateTime& value) { return value.ToString("MM/dd/yyyy HH:mm:ss"); }

  friend bool operator==(const QueryParam&, const QueryParam&) = default;
};

using QueryParams = std::vector<QueryParam>;

// The query string (without "?"): the parameters in their order joined with "&", each as its
// percent-encoded name, "=" and percent-encoded value, or the name alone when it has no value.
std::string BuildQuery(const QueryParams& params);

}  // namespace velk
