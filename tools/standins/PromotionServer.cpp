/*
 * Answers lookups, applications and removals of promotion codes from two in-memory sets, the known
 * codes and the applied ones. The route and the required headers are checked first, then one lock
 * covers both the lookup and the change. Applying needs a known code, while removing looks only at
 * the applied set.
 */
#include "standins/PromotionServer.h"

namespace velk::standins {

PromotionServer::PromotionServer() : StandinServer("promotion"), codes_{"SPRING10", "FREEDRINK"} {}

// Stopping here joins the server thread while the code sets and this class's Handle still exist;
// by the time the base destructor runs they are gone.
PromotionServer::~PromotionServer() { Stop(); }

void PromotionServer::AddCode(std::string code) {
  std::lock_guard lock(mutex_);
  codes_.insert(std::move(code));
}

bool PromotionServer::IsApplied(const std::string& code) const {
  std::lock_guard lock(mutex_);
  return applied_.count(code) != 0;
}

Reply PromotionServer::Handle(const RecordedRequest& request) {
  const auto segments = request.Segments();
  if (request.Method != "POST" || segments.size() != 4 || segments[0] != "promotion-service" ||
      segments[1] != "promotions")
    return Reply::Text(404, "no such resource");
  for (const char* header : {"company_id", "branch_id", "device_type"})
    if (!request.Header(header)) return Reply::Text(400, std::string("the header ") + header + " is missing");
  const std::string& action = segments[2];
  const std::string& code = segments[3];
  std::lock_guard lock(mutex_);
  const bool known = codes_.count(code) != 0;
  if (action == "promo-code-existed") return Reply::Text(200, known ? "true" : "false");
  if (action == "promo-code-apply") {
    if (!known) return Reply::Text(400, "The promotion code is not valid.");
    applied_.insert(code);
    return Reply::Text(200, "success");
  }
  if (action == "promo-code-unapply") {
    if (applied_.erase(code) == 0) return Reply::Text(400, "The promotion code is not applied.");
    return Reply::Text(200, "success");
  }
  return Reply::Text(404, "no such resource");
}

}  // namespace velk::standins
