#pragma once
// The cloud calls that a customer record makes itself. The cloud client installs its
// implementation at start; until then every call fails as a failed exchange would.
#include <memory>
#include <mutex>

namespace velk {

class Customer;

class ICustomerApi {
 public:
  virtual ~ICustomerApi() = default;
  // Each returns whether the cloud accepted the customer.
  virtual bool CreateNewCustomer(Customer& customer) = 0;
  virtual bool UpdateCustomer(Customer& customer) = 0;
};

class CustomerApi {
 public:
  // Installs the implementation (null removes it); safe from any thread.
  static void SetCustomerApi(std::shared_ptr<ICustomerApi> api) {
    std::lock_guard lock(Mutex());
    Slot() = std::move(api);
  }
  // The installed implementation, or null.
  static std::shared_ptr<ICustomerApi> GetCustomerApi() {
    std::lock_guard lock(Mutex());
    return Slot();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<ICustomerApi>& Slot() {
    static std::shared_ptr<ICustomerApi> api;
    return api;
  }
};

}  // namespace velk
