#pragma once
// The rewards a loyalty member may take: credit rewards (no order lines given) turn points into
// prepaid credit; discount rewards (the order's lines given) are bound to menu items and cost
// points per item placed on the order. The redemption is recorded in the cloud as reward
// transactions. Once the cloud has booked a discount redemption, each line it was placed on gets
// the reward's discount on the order server (one request for all lines), so the order's total
// drops by what the points bought: per item placed, the reward's percentage of the line's unit
// amount, at most its maximum discount (none when the maximum is 0). A redemption the cloud
// refused discounts nothing.
//
// The chosen rewards together never cost more points than the member holds: a plus that would
// go beyond the balance does nothing, so the redemption never grants credit or discounts for
// points the member does not have.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Order.h"
#include "model/OrderDetails.h"
#include "model/StoredValue.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class MembershipRewardsViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* rewards READ rewards CONSTANT)
  Q_PROPERTY(int dialogPage READ DialogPage NOTIFY DialogPageChanged)
  Q_PROPERTY(bool isCredit READ IsCredit NOTIFY DialogPageChanged)
  Q_PROPERTY(int points READ points NOTIFY BalanceChanged)
  Q_PROPERTY(int newPoints READ NewPoints NOTIFY BalanceChanged)
  Q_PROPERTY(QString newCredit READ newCredit NOTIFY BalanceChanged)

 public:
  using Lines = std::vector<std::shared_ptr<OrderDetails>>;
  using Row = std::shared_ptr<RewardSelection>;
  // The points a void of an order's earned points carries (negated when marked).
  static constexpr int32_t VoidAllPoints = 999999;

  explicit MembershipRewardsViewModel(QObject* parent = nullptr);

  // A fresh start for one opening: the use (lines given or not), the member, the void-points
  // customer and the catalogue read on a worker, then the rows.
  QCoro::Task<> Reload(std::shared_ptr<Membership> membership, OptString returnPointsTo, std::optional<Lines> lines);
  void InitRewards();
  std::vector<Row> GetMembershipRewards() const;
  void RewardIncrement(int row);
  void RewardDecrement(int row);
  // The redemption; only on the selection page. Awaited: the posts run on a worker.
  QCoro::Task<> ProcessAction();

  bool IsCredit() const { return isCredit_; }
  int DialogPage() const { return dialogPage_; }
  const std::shared_ptr<Membership>& GetMembership() const { return membership_; }
  const std::vector<Row>& RewardList() const { return rewards_->Items(); }
  const Lines& Details() const { return details_; }
  // The order as the server answered the last discount redemption's line discounts; none when
  // nothing was discounted.
  const std::shared_ptr<Order>& DiscountedOrder() const { return discountedOrder_; }
  int32_t NewPoints() const;
  Decimal NewCredit() const;

  QObject* rewards() const { return rewards_; }
  int points() const { return membership_ ? membership_->Points : 0; }
  QString newCredit() const;

 Q_SIGNALS:
  void DialogPageChanged();
  void BalanceChanged();

 private:
  void SetDialogPage(int page);
  QCoro::Task<bool> Post(std::shared_ptr<CustomerRewardTransaction> transaction);
  QCoro::Task<> RedeemCredit();
  QCoro::Task<> RedeemDiscount();

  RecordListModel<RewardSelection>* rewards_;
  bool isCredit_ = true;
  Lines details_;
  std::shared_ptr<RewardSetting> rewardSetting_ = std::make_shared<RewardSetting>();
  OptString returnPointsTo_;
  std::shared_ptr<Membership> membership_;
  std::shared_ptr<Order> discountedOrder_;
  int dialogPage_ = 0;
};

}  // namespace velk
