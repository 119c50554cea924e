#pragma once
// The promotion service stand-in: "/promotion-service/promotions/promo-code-existed/{code}"
// answers "true" or "false", ".../promo-code-apply/{code}" and ".../promo-code-unapply/{code}"
// answer "success" or refuse with 400 and a reason. Requests without the company, branch and
// device-type headers are refused.
#include <mutex>
#include <set>
#include <string>

#include "standins/StandinServer.h"

namespace velk::standins {

class PromotionServer : public StandinServer {
 public:
  // Known codes at start: "SPRING10" and "FREEDRINK".
  PromotionServer();
  ~PromotionServer() override;

  void AddCode(std::string code);
  // Whether a code is applied now.
  bool IsApplied(const std::string& code) const;

 protected:
  Reply Handle(const RecordedRequest& request) override;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> codes_;
  std::set<std::string> applied_;
};

}  // namespace velk::standins
