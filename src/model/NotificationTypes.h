#pragma once
// Types of a notification (NotificationDTO.NotificationType); the same words are update types
// of the LAN broadcast message.

namespace velk {

struct NotificationTypes {
  static constexpr const char* ONLINE_ORDER = "ONLINE_ORDER";
  static constexpr const char* QR_ORDER = "QR_ORDER";
  static constexpr const char* CUSTOM = "CUSTOM";
};

}  // namespace velk
