#pragma once
// The plain text of a LAN broadcast message: what changed, for which company and terminals.
#include <optional>
#include <string>
#include <vector>

#include "model/core/DateTime.h"
#include "model/core/Record.h"

namespace velk {

struct MulticastPayloadDTO {
  OptString CompanyID;
  // Terminals by their unique id; none when the message has no list (not the same as empty).
  std::optional<std::vector<OptString>> Targets;
  OptString UpdateType;
  JsonText Data;  // any JSON value as its source text; empty when absent or null
  bool Beep = false;
  DateTime Timestamp;  // read as written, without time-zone conversion

  template <class M>
  static void Describe(M& m) {
    using T = MulticastPayloadDTO;
    m.Field("CompanyID", &T::CompanyID);
    m.Field("Targets", &T::Targets);
    m.Field("UpdateType", &T::UpdateType);
    m.Field("Data", &T::Data);
    m.Field("Beep", &T::Beep);
    m.Field("Timestamp", &T::Timestamp);
  }
};

}  // namespace velk
