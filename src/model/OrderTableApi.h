#pragma once
// The two order-server calls that move an order's party to another table. The order-server
// client installs its implementation at start; without one every call fails as a failed reply
// would (no party, no move).
#include <memory>
#include <optional>
#include <string>

#include "model/core/InstalledSlot.h"

namespace velk {

// The party an order belongs to, as far as moving it needs.
struct OrderPartyRef {
  std::optional<std::string> ID;
};

class IOrderTableApi {
 public:
  virtual ~IOrderTableApi() = default;
  // The party of the order; none when it has none or the request failed.
  virtual std::optional<OrderPartyRef> GetOrderParty(const std::optional<std::string>& orderID) = 0;
  // Seats the party at the table; false when the server refuses or the request fails.
  virtual bool SetPartyTable(const std::optional<std::string>& partyID, const std::string& tableName) = 0;
};

// Get and Set: the installed implementation.
class OrderTableApi : public InstalledSlot<IOrderTableApi> {};

}  // namespace velk
