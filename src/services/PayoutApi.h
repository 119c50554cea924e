#pragma once
// The order-server calls that a payout record makes itself. The order-server client installs
// its implementation at start; until then every call fails as a failed reply would.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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
  static void SetPayoutApi(std::shared_ptr<IPayoutApi> api) {
    std::lock_guard lock(Mutex());
    Slot() = std::move(api);
  }
  // The installed implementation, or null.
  static std::shared_ptr<IPayoutApi> GetPayoutApi() {
    std::lock_guard lock(Mutex());
    return Slot();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<IPayoutApi>& Slot() {
    static std::shared_ptr<IPayoutApi> api;
    return api;
  }
};

}  // namespace velk
