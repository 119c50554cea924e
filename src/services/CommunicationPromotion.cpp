/*
 * Turns a promotion code into one POST and reduces the reply to yes or no. The three public code
 * operations share one helper, which percent-encodes the code into the path, posts it and searches
 * the reply for an expected word. Exceptions from the settings checks or from making the client
 * end in that helper as a logged event and false. The HTTP client is made on first use and shared
 * by later calls under a mutex.
 */
#include "services/CommunicationPromotion.h"

#include <mutex>
#include <stdexcept>

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LoggingService.h"
#include "model/ToastEvents.h"
#include "services/CloudApiInternal.h"

namespace velk {

namespace {

// The mutex guards the pointer, not the exchanges: callers get their own shared_ptr, so a reset
// does not destroy a client that is still sending.
struct PromotionState {
  std::mutex mutex;
  std::shared_ptr<const http::Client> client;
};

PromotionState& State() {
  static PromotionState state;
  return state;
}

// One code operation: a POST of the path with the code appended, true when the reply holds
// `expected`.
bool CodeCall(std::string_view action, std::string_view path, const std::optional<std::string>& code,
              std::string_view expected) {
  try {
    // Without this check an empty code would post the bare operation path.
    if (!code || code->empty()) return false;
    // Encoding keeps the code inside one path segment: "A/B" is sent as "A%2FB" and adds no level
    // to the path.
    const auto reply = CommunicationPromotion::POST(std::string(path) + http::PercentEncode(*code), {});
    return reply && !reply->empty() && reply->find(expected) != std::string::npos;
  } catch (const std::exception& e) {
    LoggingService::LogPromotionEvent(std::string(action), e);
  } catch (...) {
    LoggingService::LogPromotionEvent(std::string(action), std::runtime_error("unknown failure"));
  }
  return false;
}

}  // namespace

std::shared_ptr<const http::Client> CommunicationPromotion::RestServer() {
  auto& state = State();
  // Held while the client is made, so two threads arriving first cannot make two. An exception
  // leaves the pointer null, and the next call tries again.
  std::lock_guard lock(state.mutex);
  if (!state.client) {
    const auto address = Installation::Current().PromotionServiceAddress;
    if (!address || address->empty()) throw std::logic_error("no promotion service address is configured");
    cloud_detail::RequireServiceAddress(*address);
    http::Limits limits;
    limits.Overall = Timeout;
    auto client = http::Client::Create(*address, limits);
    if (!client) throw std::invalid_argument("the promotion service address is not usable");
    state.client = std::move(client);
  }
  return state.client;
}

CommunicationPromotion::Text CommunicationPromotion::POST(std::string_view path, const QueryParams& parameters) {
  const auto settings = Globals::TerminalSettings();
  // Checked before the headers are built, because they dereference both ids.
  if (!settings) throw std::logic_error("no terminal settings are loaded");
  if (!settings->CompanyID) throw std::invalid_argument("the terminal settings hold no company id");
  if (!settings->BranchID) throw std::invalid_argument("the terminal settings hold no branch id");
  http::Request request;
  request.Method = http::Verb::Post;
  request.Headers = {{"company_id", *settings->CompanyID}, {"branch_id", *settings->BranchID}, {"device_type", "POS"}};
  std::string target = std::string(BasePath) + std::string(path);
  if (!parameters.empty()) target += "?" + BuildQuery(parameters);
  const http::Response reply = RestServer()->Send(target, std::move(request));
  // A success without a body becomes an empty text, which differs from the none of a failure;
  // CodeCall answers false to both.
  if (reply.IsSuccess()) return reply.Body.value_or(std::string());
  ToastEvents::ErrorToastEvent(reply.Body.value_or(std::string()));
  return std::nullopt;
}

bool CommunicationPromotion::IsPromotionCodeValid(const Text& code) {
  return CodeCall("Promotion code valid", "promotions/promo-code-existed/", code, "true");
}

bool CommunicationPromotion::ApplyPromotion(const Text& code) {
  return CodeCall("Promotion code apply", "promotions/promo-code-apply/", code, "success");
}

bool CommunicationPromotion::UnapplyPromotion(const Text& code) {
  return CodeCall("Promotion code unapply", "promotions/promo-code-unapply/", code, "success");
}

void CommunicationPromotion::ResetForTests() {
  std::lock_guard lock(State().mutex);
  State().client.reset();
}

}  // namespace velk
