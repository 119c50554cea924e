#pragma once
// Named telemetry events for the terminal's notable actions and failures. Every operation
// builds a fresh property map, its keys in a fixed order, the values passed as they stand
// (nothing trimmed, cut or escaped; a missing text stays missing), and hands it to
// TelemetryService::TrackEvent. No state; callable from any thread.
//
// Exception arguments give "message" (what()) and "stacktrace" (missing: C++ exceptions carry
// none).
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/Staff.h"
#include "model/TelemetryService.h"

namespace velk {

enum class POS_STATE : int32_t;

class LoggingService {
 public:
  using Text = std::optional<std::string>;

  // Event names.
  static constexpr std::string_view POS = "POS";
  static constexpr std::string_view PAGE_CHANGED = "Page";
  static constexpr std::string_view ORDER = "Order";
  static constexpr std::string_view STAFF = "Staff";
  static constexpr std::string_view CUSTOMER = "Customer";
  static constexpr std::string_view PAYMENT = "Payment";
  static constexpr std::string_view CLOUD = "Cloud";
  static constexpr std::string_view PROMOTION = "Promotion";
  static constexpr std::string_view PERIPHERAL = "Peripheral";
  static constexpr std::string_view CALLER_ID = "CallerID";
  static constexpr std::string_view BRIDGE = "Bridge";
  static constexpr std::string_view UDP = "UDP";
  static constexpr std::string_view INTERNET = "Internet";
  // Values of "type" under "Peripheral".
  static constexpr std::string_view PRINTER = "Printer";
  static constexpr std::string_view DISPLAY = "Display";
  static constexpr std::string_view CARD = "Card";

  static void LogPOSEvent(const Text& status);
  static void LogPOSEvent(const Text& action, const std::exception& e);
  // Sends the caller's map unchanged.
  static void LogPOSEvent(const TelemetryProperties& properties);
  // "page" = the state's enumerator name (its number when it has none).
  static void LogPageChangeEvent(POS_STATE state);
  static void LogOrderEvent(const Text& status);
  static void LogOrderEvent(const Text& action, const std::exception& e);
  // Nothing is sent for a missing member or customer.
  static void LogStaffEvent(const std::shared_ptr<Staff>& staff);
  // A customer record: "id" = its ID, "name" = "{FName} {LName}" (a missing part as empty text).
  template <class CustomerRecord>
  static void LogCustomerEvent(const std::shared_ptr<CustomerRecord>& customer) {
    if (!customer) return;
    LogCustomerValues(IdText(customer->ID), customer->FName, customer->LName);
  }
  static void LogPaymentEvent(const Text& paymentType, const Text& message);
  static void LogCloudEvent(const Text& action, const std::exception& e);
  static void LogPromotionEvent(const Text& action, const std::exception& e);
  static void LogPrinterEvent(const Text& status);
  static void LogPrinterEvent(const std::exception& e);
  static void LogDisplayEvent(const Text& action, const std::exception& e);
  static void LogCCEvent(const Text& action, const std::exception& e);
  static void LogCallerIDEvent(const Text& status);
  static void LogCallerIDEvent(const std::exception& e);
  static void LogBridgeEvent(const Text& message);
  static void LogBridgeEvent(const Text& arg, const std::exception& e);
  static void LogUDPFailEvent(const Text& failed);
  static void LogInternetEvent(const Text& status);

  // The enumerator name of a page state, or its decimal digits.
  static std::string PageName(POS_STATE state);

 private:
  static void LogCustomerValues(Text id, const Text& firstName, const Text& lastName);
  static Text IdText(const Text& id) { return id; }
  template <class I>
    requires std::is_integral_v<I>
  static Text IdText(I id) {
    return std::to_string(id);
  }
};

}  // namespace velk
