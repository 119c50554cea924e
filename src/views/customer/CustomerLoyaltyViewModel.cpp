/*
 * Holds the loyalty page's member, customer record and reward history and serves them as texts.
 * Reset is the way in: it sets the member, points the history at that member, reads the customer
 * on a worker and emits MemberChanged once the customer is stored.
 */
#include "views/customer/CustomerLoyaltyViewModel.h"

#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"

namespace velk {
namespace {

CustomerLoyaltyViewModel*& Instance() {
  static CustomerLoyaltyViewModel* instance = nullptr;
  return instance;
}

}  // namespace

CustomerLoyaltyViewModel* CustomerLoyaltyViewModel::GetInstance() {
  if (!Instance()) Instance() = new CustomerLoyaltyViewModel();
  return Instance();
}

void CustomerLoyaltyViewModel::ResetForTests() {
  delete Instance();
  Instance() = nullptr;
}

CustomerLoyaltyViewModel::CustomerLoyaltyViewModel() : history_(new RewardHistoryList(this)) {}

OptString CustomerLoyaltyViewModel::CustomerName() const {
  if (!customer_) return std::nullopt;
  // The space is added even if a name is missing: a first name "Ann" alone gives "Ann ".
  return customer_->FName.value_or("") + " " + customer_->LName.value_or("");
}

QCoro::Task<> CustomerLoyaltyViewModel::Reset(std::shared_ptr<Membership> membership) {
  // If reset 1 waits while reset 2 starts, reset_ becomes 2; when 1 resumes, its own number no
  // longer matches and it leaves without storing its customer or signalling.
  const uint64_t reset = ++reset_;
  member_ = std::move(membership);
  std::shared_ptr<Customer> customer;
  if (member_) {
    history_->SetCustomer(member_->CustomerID.value_or(""));
    const OptString id = member_->CustomerID;
    auto task = PeripheralService::RunOnWorker<std::shared_ptr<Customer>>(
        [id] { return CommunicationCloud::GetCustomer(id); }, nullptr);
    customer = co_await std::move(task);
    if (reset != reset_) co_return;  // a newer member is being shown
  }
  // Without a member this stores null, which clears the former customer.
  customer_ = std::move(customer);
  Q_EMIT MemberChanged();
}

QString CustomerLoyaltyViewModel::customerName() const {
  const auto name = CustomerName();
  return name ? QString::fromStdString(*name) : QString();
}

QString CustomerLoyaltyViewModel::prepaidAmt() const {
  return member_ ? QString::fromStdString(DecimalUtil::ToMoney(member_->PrepaidAmt)) : QString();
}

QString CustomerLoyaltyViewModel::rewardLevel() const {
  return member_ && member_->RewardLv && member_->RewardLv->Name ? QString::fromStdString(*member_->RewardLv->Name)
                                                                 : QString();
}

}  // namespace velk
