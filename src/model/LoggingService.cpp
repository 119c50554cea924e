/*
 * Turns named log calls into telemetry events: the log methods choose an event name and its
 * property keys, and the helpers at the top assemble them. Send copies the pairs into a property
 * map and hands it to TelemetryService::TrackEvent. Failures go through SendFailure when an action
 * or argument is known, and through SendException when there is only the exception. One
 * LogPOSEvent overload skips the helpers and passes on the caller's finished map.
 */
#include "model/LoggingService.h"

#include <initializer_list>

#include "model/SessionState.h"

namespace velk {

namespace {

using Text = LoggingService::Text;
using Pair = std::pair<std::string_view, Text>;

void Send(std::string_view event, std::initializer_list<Pair> pairs) {
  TelemetryProperties properties;
  properties.reserve(pairs.size());
  // Keys arrive as views and become owned strings here. Pairs are appended in the order listed,
  // with no check for a repeated key.
  for (const auto& [key, value] : pairs) properties.emplace_back(std::string(key), value);
  TelemetryService::TrackEvent(std::string(event), properties);
}

// what() points into the exception object, so its text is copied into an owned string.
Text MessageOf(const std::exception& e) { return std::string(e.what()); }
// C++ exceptions carry no stack trace.
const Text kNoStackTrace;

// An event of an action (and an optional fixed "type" first) with the exception's two values.
void SendFailure(std::string_view event, std::optional<std::string_view> type, std::string_view firstKey,
                 const Text& firstValue, const std::exception& e) {
  // The two lists differ in length, so each needs its own call; without a type the key is left
  // out, not sent with a missing value. A card failure carries type, action, message and
  // stacktrace, an order failure only the last three.
  if (type) {
    Send(event, {{"type", std::string(*type)}, {firstKey, firstValue}, {"message", MessageOf(e)}, {"stacktrace", kNoStackTrace}});
  } else {
    Send(event, {{firstKey, firstValue}, {"message", MessageOf(e)}, {"stacktrace", kNoStackTrace}});
  }
}

void SendException(std::string_view event, std::optional<std::string_view> type, const std::exception& e) {
  if (type) Send(event, {{"type", std::string(*type)}, {"message", MessageOf(e)}, {"stacktrace", kNoStackTrace}});
  else Send(event, {{"message", MessageOf(e)}, {"stacktrace", kNoStackTrace}});
}

}  // namespace

void LoggingService::LogPOSEvent(const Text& status) { Send(POS, {{"status", status}}); }
void LoggingService::LogPOSEvent(const Text& action, const std::exception& e) {
  SendFailure(POS, std::nullopt, "action", action, e);
}
void LoggingService::LogPOSEvent(const TelemetryProperties& properties) {
  TelemetryService::TrackEvent(std::string(POS), properties);
}

void LoggingService::LogPageChangeEvent(POS_STATE state) { Send(PAGE_CHANGED, {{"page", PageName(state)}}); }

void LoggingService::LogOrderEvent(const Text& status) { Send(ORDER, {{"status", status}}); }
void LoggingService::LogOrderEvent(const Text& action, const std::exception& e) {
  SendFailure(ORDER, std::nullopt, "action", action, e);
}

void LoggingService::LogStaffEvent(const std::shared_ptr<Staff>& staff) {
  if (!staff) return;
  Send(STAFF, {{"id", std::to_string(staff->ID)}, {"name", staff->NickName}});
}

void LoggingService::LogCustomerValues(Text id, const Text& firstName, const Text& lastName) {
  // The space is added whatever the parts hold: "Ann" without a last name gives "Ann ", and two
  // missing names give a single space.
  Send(CUSTOMER, {{"id", std::move(id)}, {"name", firstName.value_or("") + " " + lastName.value_or("")}});
}

void LoggingService::LogPaymentEvent(const Text& paymentType, const Text& message) {
  Send(PAYMENT, {{"paymentType", paymentType}, {"message", message}});
}

void LoggingService::LogCloudEvent(const Text& action, const std::exception& e) {
  SendFailure(CLOUD, std::nullopt, "action", action, e);
}
void LoggingService::LogPromotionEvent(const Text& action, const std::exception& e) {
  SendFailure(PROMOTION, std::nullopt, "action", action, e);
}

void LoggingService::LogPrinterEvent(const Text& status) {
  Send(PERIPHERAL, {{"type", std::string(PRINTER)}, {"status", status}});
}
void LoggingService::LogPrinterEvent(const std::exception& e) { SendException(PERIPHERAL, PRINTER, e); }
void LoggingService::LogDisplayEvent(const Text& action, const std::exception& e) {
  SendFailure(PERIPHERAL, DISPLAY, "action", action, e);
}
void LoggingService::LogCCEvent(const Text& action, const std::exception& e) {
  SendFailure(PERIPHERAL, CARD, "action", action, e);
}

void LoggingService::LogCallerIDEvent(const Text& status) { Send(CALLER_ID, {{"status", status}}); }
void LoggingService::LogCallerIDEvent(const std::exception& e) { SendException(CALLER_ID, std::nullopt, e); }

void LoggingService::LogBridgeEvent(const Text& message) { Send(BRIDGE, {{"message", message}}); }
// The first key is "arg" here, where the other failure events with a leading text use "action".
void LoggingService::LogBridgeEvent(const Text& arg, const std::exception& e) {
  SendFailure(BRIDGE, std::nullopt, "arg", arg, e);
}

void LoggingService::LogUDPFailEvent(const Text& failed) { Send(UDP, {{"failed", failed}}); }
void LoggingService::LogInternetEvent(const Text& status) { Send(INTERNET, {{"status", status}}); }

std::string LoggingService::PageName(POS_STATE state) {
  switch (state) {
// Each VELK_PAGE line becomes a case that returns its own token as text, so HOME gives "HOME" and
// label and name cannot drift apart. A new page state needs a line here to be logged by name.
#define VELK_PAGE(name) \
  case POS_STATE::name: return #name;
    VELK_PAGE(NONE)
    VELK_PAGE(HOME)
    VELK_PAGE(ORDER)
    VELK_PAGE(ONLINEORDER)
    VELK_PAGE(FLOORPLAN)
    VELK_PAGE(PICKUPDELIVERY)
    VELK_PAGE(CLOSEOUT)
    VELK_PAGE(SUMMARY)
    VELK_PAGE(HELP)
    VELK_PAGE(PAYOUT)
    VELK_PAGE(CCTRANSACTION)
    VELK_PAGE(TERMINAL)
    VELK_PAGE(DTW)
    VELK_PAGE(GIFTORDER)
    VELK_PAGE(CERTIFICATE)
    VELK_PAGE(GIFTCARD)
    VELK_PAGE(MEMBERSHIP)
    VELK_PAGE(PAYMENT)
    VELK_PAGE(CUSTOMER)
    VELK_PAGE(GIFTPAYMENT)
    VELK_PAGE(SPLIT)
    VELK_PAGE(CUSTOMERHISTORY)
    VELK_PAGE(HOUSEACCOUNT)
    VELK_PAGE(BACKOFFICE)
    VELK_PAGE(GIFTDTW)
    VELK_PAGE(GIFTHISTORY)
#undef VELK_PAGE
  }
  // Reached by a value without a case above, as the switch has no default: such a state numbered
  // 99 gives "99".
  return std::to_string(static_cast<int32_t>(state));
}

}  // namespace velk
