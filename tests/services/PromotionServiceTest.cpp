// The promotion client against the promotion stand-in.
#include <gtest/gtest.h>

#include <functional>

#include "services/CloudTestFixture.h"

namespace velk {
namespace {

using CP = CommunicationPromotion;
using standins::Fault;
using testing::CloudFixture;

using PromotionServiceTest = CloudFixture;

TEST_F(PromotionServiceTest, ACodeIsCheckedAppliedAndRemovedWithTheThreeHeaders) {
  EXPECT_TRUE(CP::IsPromotionCodeValid("SPRING10"));
  EXPECT_FALSE(CP::IsPromotionCodeValid("WINTER"));
  EXPECT_TRUE(CP::ApplyPromotion("SPRING10"));
  EXPECT_TRUE(promotion->IsApplied("SPRING10"));
  EXPECT_TRUE(CP::UnapplyPromotion("SPRING10"));
  EXPECT_FALSE(promotion->IsApplied("SPRING10"));

  const auto r = Last(*promotion);
  EXPECT_EQ(r.Method, "POST");
  EXPECT_EQ(r.Path, "/promotion-service/promotions/promo-code-unapply/SPRING10");
  EXPECT_EQ(r.Query, std::nullopt);
  EXPECT_EQ(r.Header("company_id"), cloud->CompanyID());
  EXPECT_EQ(r.Header("branch_id"), cloud->BranchID());
  EXPECT_EQ(r.Header("device_type"), "POS");
  // The call carries no authorization header, so the company, branch and device headers are what
  // identify the terminal.
  EXPECT_EQ(r.Header("authorization"), std::nullopt);
  EXPECT_NE(r.Header("Accept"), "application/json");
  EXPECT_TRUE(toasts.empty());
}

// Each row forces a 200 reply with a chosen body, so the result depends on the body alone. The
// match is case-sensitive and accepts the word anywhere: "it was a success, really" counts,
// "Success" does not.
TEST_F(PromotionServiceTest, RepliesAreTestedAsExactSubstrings) {
  const struct {
    std::function<bool()> call;
    const char* path;
    const char* body;
    bool expected;
  } rows[] = {
      {[] { return CP::ApplyPromotion("A"); }, "promo-code-apply", "success", true},
      {[] { return CP::ApplyPromotion("A"); }, "promo-code-apply", "it was a success, really", true},
      {[] { return CP::ApplyPromotion("A"); }, "promo-code-apply", "Success", false},
      {[] { return CP::UnapplyPromotion("A"); }, "promo-code-unapply", "SUCCESS", false},
      {[] { return CP::UnapplyPromotion("A"); }, "promo-code-unapply", "success", true},
      {[] { return CP::IsPromotionCodeValid("A"); }, "promo-code-existed", "true", true},
      {[] { return CP::IsPromotionCodeValid("A"); }, "promo-code-existed", "True", false},
      {[] { return CP::IsPromotionCodeValid("A"); }, "promo-code-existed", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " " + row.body);
    // Several rows use the same path, so the previous row's fault is removed before the next is
    // injected.
    promotion->ClearFaults();
    promotion->InjectFault("POST", std::string("/promotion-service/promotions/") + row.path + "/A",
                           Fault::Refuse(200, row.body));
    EXPECT_EQ(row.call(), row.expected);
  }
  // A 200 reply without the expected word gives false quietly, with no notice to the user.
  EXPECT_TRUE(toasts.empty());
}

TEST_F(PromotionServiceTest, ARefusalShowsItsBodyAndGivesFalse) {
  EXPECT_FALSE(CP::ApplyPromotion("WINTER"));
  EXPECT_FALSE(CP::UnapplyPromotion("SPRING10"));  // not applied
  EXPECT_EQ(ToastsOf(NoticeType::Error), (std::vector<std::optional<std::string>>{
                                             "The promotion code is not valid.", "The promotion code is not applied."}));
  EXPECT_TRUE(telemetry->Events().empty());
}

TEST_F(PromotionServiceTest, AnEmptyCodeSendsNothingAndCodesAreOnePathSegment) {
  EXPECT_FALSE(CP::ApplyPromotion(""));
  EXPECT_FALSE(CP::IsPromotionCodeValid(std::nullopt));
  // Read before the later call, which does send a request.
  EXPECT_EQ(promotion->RequestCount(), 0u);
  promotion->AddCode("10/OFF ?");
  EXPECT_TRUE(CP::ApplyPromotion("10/OFF ?"));
  // An unescaped slash would split the code into two segments and a question mark would start a
  // query, so they travel as %2F and %3F, and the blank as %20.
  EXPECT_EQ(Last(*promotion).Path, "/promotion-service/promotions/promo-code-apply/10%2FOFF%20%3F");
}

TEST_F(PromotionServiceTest, FailuresBeforeTheRequestBecomeTelemetry) {
  Globals::SetTerminalSettings(nullptr);
  EXPECT_FALSE(CP::ApplyPromotion("SPRING10"));

  // The terminal settings are put back first, so that the address alone can cause the next
  // failure.
  Globals::SetTerminalSettings(settings);
  Installation::SetCurrentForTests(InstallationSettings{});  // no address configured
  CP::ResetForTests();
  EXPECT_FALSE(CP::IsPromotionCodeValid("SPRING10"));

  InstallationSettings plain;
  plain.PromotionServiceAddress = "http://promotions.example.com";  // the code would travel in the clear
  Installation::SetCurrentForTests(plain);
  CP::ResetForTests();
  EXPECT_FALSE(CP::UnapplyPromotion("SPRING10"));

  // All three calls gave up before sending. Each left one event whose first property names the
  // action, in call order. An absent value becomes an empty string, which would fail the
  // comparison.
  EXPECT_EQ(promotion->RequestCount(), 0u);
  std::vector<std::string> actions;
  for (const auto& e : telemetry->Events()) {
    EXPECT_EQ(e.Name, "Promotion");
    actions.push_back(e.Properties.at(0).second.value_or(""));
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"Promotion code apply", "Promotion code valid", "Promotion code unapply"}));
  EXPECT_TRUE(toasts.empty());
}

}  // namespace
}  // namespace velk
