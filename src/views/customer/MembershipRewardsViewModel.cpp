/*
 * Turns a member's points into prepaid credit or into line discounts on an order. Reload picks the
 * mode from whether lines were given, reads the reward catalogue on a worker and has InitRewards
 * build the rows. Plus and minus change the row quantities, from which the remaining points and
 * the new credit are computed afresh each time. ProcessAction books the chosen quantities in the
 * cloud; for discounts, the order server is asked only after that booking succeeded.
 */
#include "views/customer/MembershipRewardsViewModel.h"

#include <algorithm>

#include "model/Globals.h"
#include "model/Requests.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using Cloud = CommunicationCloud;
QString Q(const OptString& s) { return s ? QString::fromStdString(*s) : QString(); }

// A line discount a redeemed reward gives, as an amount; the order server keeps which reward it
// came from. Sent on the route of the item discounts.
struct RewardDiscountRequest : DiscountRequest {
  OptString RewardSettingDiscountID;

  RewardDiscountRequest(OptString name, OptString itemID, Decimal amount, OptString rewardID)
      : DiscountRequest(std::move(name), std::move(itemID), std::string("Amount"), amount),
        RewardSettingDiscountID(std::move(rewardID)) {}

  template <class M>
  static void Describe(M& m) {
    // The base fields go in first; without this call the record would describe the reward ID
    // alone.
    DiscountRequest::Describe(m);
    m.Field("RewardSettingDiscountID", &RewardDiscountRequest::RewardSettingDiscountID);
  }
};

std::shared_ptr<Order> UpdateRewardDiscounts(const std::vector<RewardDiscountRequest>& requests) {
  using CO = CommunicationOrder;
  return CO::ReadRecord<Order>(CO::PATCH("v2/order/update/discounts", CO::ObjectBody(requests)));
}

// What `placed` items of a line take off under a discount reward: the reward's percentage of the
// line's unit amount each, at most its maximum discount each when one is set, in cents.
Decimal RewardAmount(const RewardSettingDiscount& discount, const OrderDetails& line, int32_t placed) {
  // Besides skipping lines with nothing to discount, this keeps the division below from a zero
  // quantity.
  if (placed <= 0 || line.Quantity <= 0 || line.SubtotalAmount <= Decimal()) return Decimal();
  // For 3 items at 30.00 in total, 50 percent and a maximum of 4.00: each is 10.00 * 50 / 100 =
  // 5.00, capped to 4.00, so 2 placed items take off 8.00.
  Decimal each = line.SubtotalAmount / Decimal(line.Quantity) * discount.Percentage / Decimal(100);
  if (discount.MaxDiscount > Decimal() && each > discount.MaxDiscount) each = discount.MaxDiscount;
  // Rounded once, after multiplying: 3 items at 0.333 each give 1.00, where rounding each first
  // would give 0.99.
  Decimal amount = (each * Decimal(placed)).Round(2);
  // The discount never exceeds what the line costs.
  return amount > line.SubtotalAmount ? line.SubtotalAmount : amount;
}

}  // namespace

MembershipRewardsViewModel::MembershipRewardsViewModel(QObject* parent)
    : _ViewModelBase(parent),
      rewards_(new RecordListModel<RewardSelection>(
          {{"title", [](const RewardSelection& r) { return QVariant(Q(r.Title)); }},
           {"rewardPoints", [](const RewardSelection& r) { return QVariant(r.Points); }},
           {"qty", [](const RewardSelection& r) { return QVariant(r.Qty()); }},
           {"isNotEligible", [](const RewardSelection& r) { return QVariant(r.IsNotEligible); }},
           {"rowOpacity", [](const RewardSelection& r) { return QVariant(r.Opacity()); }}},
          [](const RewardSelection& r) { return std::vector<_VelkModelBase*>{const_cast<RewardSelection*>(&r)}; },
          this)) {}

void MembershipRewardsViewModel::SetDialogPage(int page) {
  dialogPage_ = page;
  Q_EMIT DialogPageChanged();
}

QCoro::Task<> MembershipRewardsViewModel::Reload(std::shared_ptr<Membership> membership, OptString returnPointsTo,
                                                 std::optional<Lines> lines) {
  // Set before SetDialogPage, whose signal also announces isCredit to the page.
  isCredit_ = !lines.has_value();
  if (lines) details_ = std::move(*lines);
  membership_ = std::move(membership);
  returnPointsTo_ = returnPointsTo && !returnPointsTo->empty() ? returnPointsTo : std::nullopt;
  // Emptied before the read, so rows of an earlier opening are not shown while it is out.
  rewards_->Clear();
  discountedOrder_.reset();
  SetDialogPage(0);
  Q_EMIT BalanceChanged();
  auto task = PeripheralService::RunOnWorker<std::shared_ptr<RewardSetting>>([] { return Cloud::GetRewardSetting(); },
                                                                             nullptr);
  auto setting = co_await std::move(task);
  // An empty catalogue stands in for a failed read, because InitRewards dereferences it unchecked.
  rewardSetting_ = setting ? std::move(setting) : std::make_shared<RewardSetting>();
  InitRewards();
}

void MembershipRewardsViewModel::InitRewards() {
  const int32_t points = membership_ ? membership_->Points : 0;
  std::vector<Row> rows;
  if (isCredit_) {
    for (const auto& credit : rewardSetting_->RewardCredits)
      if (credit) rows.push_back(std::make_shared<RewardSelection>(*credit, points));
  } else {
    auto discounts = rewardSetting_->RewardDiscounts;
    // Null entries must go before the sort, whose comparison dereferences both sides.
    std::erase(discounts, nullptr);
    // Cheapest in points first; rewards of equal cost keep the catalogue's order. Only the local
    // copy of the list is reordered.
    std::stable_sort(discounts.begin(), discounts.end(), [](const auto& a, const auto& b) { return a->Points < b->Points; });
    for (const auto& discount : discounts) rows.push_back(std::make_shared<RewardSelection>(*discount, points, &details_));
  }
  rewards_->Reset(std::move(rows));
  // The balance depends on the row quantities, so new rows mean announcing it again.
  Q_EMIT BalanceChanged();
}

std::vector<MembershipRewardsViewModel::Row> MembershipRewardsViewModel::GetMembershipRewards() const {
  std::vector<Row> chosen;
  for (const auto& r : rewards_->Items())
    if (r->Qty() > 0) chosen.push_back(r);
  return chosen;
}

void MembershipRewardsViewModel::RewardIncrement(int row) {
  const auto reward = rewards_->At(row);
  if (!reward) return;
  // One more must still be paid for by the points left after the rewards already chosen.
  if (NewPoints() - reward->Points < 0) return;
  if (reward->DoIncrement()) Q_EMIT BalanceChanged();
}

void MembershipRewardsViewModel::RewardDecrement(int row) {
  const auto reward = rewards_->At(row);
  if (reward && reward->DoDecrement()) Q_EMIT BalanceChanged();
}

int32_t MembershipRewardsViewModel::NewPoints() const {
  int32_t spent = 0;
  for (const auto& r : rewards_->Items()) spent += r->Qty() * r->Points;
  return (membership_ ? membership_->Points : 0) - spent;
}

// The prepaid balance plus what the chosen rewards add: 5.00 held and two rewards of 10.00 show
// 25.00.
Decimal MembershipRewardsViewModel::NewCredit() const {
  Decimal credit = membership_ ? membership_->PrepaidAmt : Decimal();
  for (const auto& r : rewards_->Items()) credit += Decimal(r->Qty()) * r->Prepaid;
  return credit;
}

QString MembershipRewardsViewModel::newCredit() const { return QString::fromStdString(DecimalUtil::ToMoney(NewCredit())); }

// The lambda holds its own reference to the transaction, so it lives until the worker is done with
// it.
QCoro::Task<bool> MembershipRewardsViewModel::Post(std::shared_ptr<CustomerRewardTransaction> transaction) {
  auto task = PeripheralService::RunOnWorker<bool>(
      [transaction] { return Cloud::NewLoyaltyMemberHistory({transaction}); }, false);
  co_return co_await std::move(task);
}

QCoro::Task<> MembershipRewardsViewModel::ProcessAction() {
  // After a credit redemption the page is 1 or 2, so the same choice cannot be booked again before
  // the next Reload.
  if (dialogPage_ != 0) co_return;
  if (isCredit_)
    co_await RedeemCredit();
  else
    co_await RedeemDiscount();
}

QCoro::Task<> MembershipRewardsViewModel::RedeemCredit() {
  auto redemption = std::make_shared<CustomerRewardTransaction>(membership_ ? membership_->CustomerID : std::nullopt);
  for (const auto& r : rewards_->Items()) redemption->With(*r);
  // A transaction that cannot be marked as a redemption goes straight to the failure page, without
  // a call to the cloud.
  if (!redemption->SetAsProcessRedeem()) {
    SetDialogPage(2);
    co_return;
  }
  const bool posted = co_await Post(redemption);
  // Page 1 is success, page 2 failure.
  SetDialogPage(posted ? 1 : 2);
  Q_EMIT BalanceChanged();
}

// Runs in a fixed order: give back the order's earned points if asked, place the chosen rewards on
// the lines, book the points, then discount the order. A failure at any step before the booking is
// done ends it with the order untouched.
QCoro::Task<> MembershipRewardsViewModel::RedeemDiscount() {
  const OptString member = membership_ ? membership_->CustomerID : std::nullopt;
  if (returnPointsTo_) {
    // The order's earned points go back first, so the member does not keep points the
    // discounted order earned.
    auto back = std::make_shared<CustomerRewardTransaction>(member);
    back->Points = VoidAllPoints;
    if (!back->SetAsProcessVoidPoints()) {
      StateManager::ErrorToastEvent(Globals::GetTranslatedString(std::string("FailedRewardReturn")));
      co_return;
    }
    // When the cloud refuses the return, nothing is redeemed.
    if (!co_await Post(back)) co_return;
  }
  // Counts the items really placed, not the quantities chosen: with 3 chosen and only 2 qualifying
  // items on the order, the member pays for 2.
  int32_t points = 0;
  std::vector<RewardDiscountRequest> discounts;
  for (const auto& row : GetMembershipRewards()) {
    const auto discount = rewardSetting_->GetRewardDiscount(row->ID);
    if (!discount) continue;
    std::vector<std::shared_ptr<OrderDetails>> lines;
    for (const auto& line : details_) {
      if (!line) continue;
      // One matching menu item is enough, and a line is taken once however many entries match it.
      const bool qualifies = std::any_of(discount->DiscountItems.begin(), discount->DiscountItems.end(),
                                         [&](const auto& item) { return item && item->MenuItemID == line->MenuItemID; });
      if (qualifies) lines.push_back(line);
    }
    // The lines with the lowest subtotal are filled first; equal ones keep the order's sequence.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a->SubtotalAmount < b->SubtotalAmount; });
    int32_t toPlace = row->Qty();
    for (const auto& line : lines) {
      if (toPlace <= 0) break;
      // A line takes no more than its own quantity and the rest moves on: 3 to place on lines of 2
      // and 5 items puts 2 on the first and 1 on the second.
      const int32_t placed = std::min(line->Quantity, toPlace);
      toPlace -= placed;
      points += discount->Points * placed;
      if (const Decimal amount = RewardAmount(*discount, *line, placed); amount > Decimal())
        discounts.emplace_back(discount->Title, line->ID, amount, discount->ID);
    }
  }
  auto redemption = std::make_shared<CustomerRewardTransaction>(member);
  redemption->Points = points;
  // The post is only tried when the marking succeeded.
  if (!redemption->SetAsProcessRedeem() || !co_await Post(redemption)) {
    StateManager::ErrorToastEvent(Globals::GetTranslatedString(std::string("FailedRewardRedeem")));
    co_return;
  }
  // The points are spent: the order gets what they bought. A refusal shows the order client's
  // toast and leaves the order as it was.
  if (!discounts.empty()) discountedOrder_ = UpdateRewardDiscounts(discounts);
}

}  // namespace velk
