#pragma once
// The order-server calls that a payout record makes itself. The order-server client installs
// its implementation at start; until then every call fails as a failed reply would.
#include <memory>
#include <optional>
#include <string>

#include "model/core/InstalledSlot.h"

namespace velk {

class Payout;

class IPayoutApi {
 public:
  virtual ~IPayoutApi() = default;
  // Each returns whether the order server accepted the change.
  virtual bool CreatePayout(const Payout& payout) = 0;
  virtual bool UpdatePayout(const Payout& payout) = 0;
  // staff: the authorising staff member's name, sent as it is.
  virtual bool DeletePayout(const std::optional<std::string>& payoutID, const std::string& staff) = 0;
};

class PayoutApi {
 public:
  // Installs the implementation (null removes it); safe from any thread.
  static void SetPayoutApi(std::shared_ptr<IPayoutApi> api) { InstalledSlot<IPayoutApi>::Set(std::move(api)); }
  // The installed implementation, or null.
  static std::shared_ptr<IPayoutApi> GetPayoutApi() { return InstalledSlot<IPayoutApi>::Get(); }
};

}  // namespace velk
