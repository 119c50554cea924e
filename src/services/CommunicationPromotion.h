#pragma once
// The client of the promotion service, which checks promotion codes and applies them to, or
// removes them from, an order. Each operation is one synchronous POST whose reply is a short
// text; it blocks the calling thread until the reply, a failure or the time-out.
//
// The service's address is the installation setting PromotionServiceAddress, read when the
// client is first used (https, or http to this machine). Requests carry the company, branch
// and device type as headers, nothing else.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/core/Json.h"
#include "services/HttpTransport.h"
#include "services/QueryParam.h"

namespace velk {

class CommunicationPromotion {
 public:
  using Text = std::optional<std::string>;

  static constexpr json::Style SERIALIZERSETTINGS = json::Style::Shared;
  static constexpr std::string_view BasePath = "promotion-service/";
  static constexpr std::chrono::milliseconds Timeout{10'000};

  // The client, made from the installation setting on first use. Throws when the setting is
  // missing or not a usable address.
  static std::shared_ptr<const http::Client> RestServer();

  // A 2xx reply: its body. Otherwise the body ("" without a reply) as an error toast, and none.
  // Throws when no terminal settings are loaded or the client cannot be made.
  static Text POST(std::string_view path, const QueryParams& parameters);

  // Each is false for an empty code without a request; true when the reply contains "true"
  // (valid) or "success" (apply, unapply), compared exactly. Failures become a "Promotion"
  // telemetry event and false.
  static bool IsPromotionCodeValid(const Text& code);
  static bool ApplyPromotion(const Text& code);
  static bool UnapplyPromotion(const Text& code);

  // Forgets the client, so the next use reads the installation setting again.
  static void ResetForTests();
};

}  // namespace velk
