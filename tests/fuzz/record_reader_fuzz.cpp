// Feeds arbitrary bytes to the record reader: it may refuse them, never crash or hang. What it
// reads writes as strict JSON that reads back to the same members: written again it gives the
// same text (for input that is not valid UTF-8, from the second writing on, as the writer
// replaces ill-formed sequences).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "model/core/Record.h"

namespace {
struct Inner {
  velk::OptString Name;
  velk::Decimal Amount;
  std::vector<std::shared_ptr<Inner>> Children;
  template <class M>
  static void Describe(M& m) {
    m.Field("Name", &Inner::Name);
    m.Field("Amount", &Inner::Amount);
    m.Field("Children", &Inner::Children);
  }
};
struct Outer {
  int ID = 0;
  bool Flag = false;
  double Width = 0;
  std::optional<velk::DateTime> When;
  velk::TimeSpan Span;
  velk::JsonText Any;
  std::map<std::string, std::string> Map;
  std::vector<std::shared_ptr<Inner>> Items;
  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Outer::ID);
    m.Field("Flag", &Outer::Flag);
    m.Field("Width", &Outer::Width);
    m.Field("When", &Outer::When);
    m.Field("Span", &Outer::Span);
    m.Field("Any", &Outer::Any);
    m.Field("Map", &Outer::Map);
    m.Field("Items", &Outer::Items);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Record = std::shared_ptr<Outer>;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Record rec;
  try {
    rec = velk::json::Deserialize<Record>(text);
  } catch (const velk::json::JsonError&) {
    return 0;  // refused
  }
  velk::fuzz::RequireStableWriting(
      text, rec, [](const Record& r) { return velk::json::Serialize(r, velk::json::Style::Shared); },
      [](const std::string& written) -> std::optional<Record> {
        try {
          return velk::json::Deserialize<Record>(written);
        } catch (const velk::json::JsonError&) {
          return std::nullopt;
        }
      });
  return 0;
}
