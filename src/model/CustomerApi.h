#pragma once
// The cloud calls that a customer record makes itself. The cloud client installs its
// implementation at start; until then every call fails as a failed exchange would.
#include <memory>

#include "model/core/InstalledSlot.h"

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
  static void SetCustomerApi(std::shared_ptr<ICustomerApi> api) { InstalledSlot<ICustomerApi>::Set(std::move(api)); }
  // The installed implementation, or null.
  static std::shared_ptr<ICustomerApi> GetCustomerApi() { return InstalledSlot<ICustomerApi>::Get(); }
};

}  // namespace velk
