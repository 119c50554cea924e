// Feeds arbitrary bytes to the record reader: it may reject them, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto rec = velk::json::Deserialize<std::shared_ptr<Outer>>(text);
    // Whatever was read must write and read back.
    auto again = velk::json::Serialize(rec, velk::json::Style::Shared);
    velk::json::Deserialize<std::shared_ptr<Outer>>(again);
  } catch (const velk::json::JsonError&) {
  }
  return 0;
}
