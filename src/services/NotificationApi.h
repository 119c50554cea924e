#pragma once
// The order-server call that a notification makes itself when it is read. The order-server
// client installs its implementation at start; without one the call fails as a failed reply
// would.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace velk {

class INotificationApi {
 public:
  virtual ~INotificationApi() = default;
  // Marks the notification read on the order server; false when the request fails.
  virtual bool MarkNotificationRead(const std::optional<std::string>& id) = 0;
};

class NotificationApi {
 public:
  // The installed implementation, or null.
  static std::shared_ptr<INotificationApi> Get() {
    std::lock_guard lock(Mutex());
    return Slot();
  }
  // Installs an implementation (null removes it); returns the previous one.
  static std::shared_ptr<INotificationApi> Set(std::shared_ptr<INotificationApi> api) {
    std::lock_guard lock(Mutex());
    Slot().swap(api);
    return api;
  }
  // Calls the installed implementation; false without one.
  static bool MarkNotificationRead(const std::optional<std::string>& id) {
    auto api = Get();
    return api && api->MarkNotificationRead(id);
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<INotificationApi>& Slot() {
    static std::shared_ptr<INotificationApi> api;
    return api;
  }
};

}  // namespace velk
