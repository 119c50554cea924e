#pragma once
// The order-server call that a notification makes itself when it is read. The order-server
// client installs its implementation at start; without one the call fails as a failed reply
// would.
#include <memory>
#include <optional>
#include <string>

#include "model/core/InstalledSlot.h"

namespace velk {

class INotificationApi {
 public:
  virtual ~INotificationApi() = default;
  // Marks the notification read on the order server; false when the request fails.
  virtual bool MarkNotificationRead(const std::optional<std::string>& id) = 0;
};

// Get and Set: the installed implementation.
class NotificationApi : public InstalledSlot<INotificationApi> {
 public:
  // Calls the installed implementation; false without one.
  static bool MarkNotificationRead(const std::optional<std::string>& id) {
    auto api = Get();
    return api && api->MarkNotificationRead(id);
  }
};

}  // namespace velk
