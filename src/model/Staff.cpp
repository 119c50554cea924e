/*
 * Folds a staff member's roles into one permission set and answers permission checks from it.
 * InitPermissions has to run first: it merges the role flags through a table of member pointers,
 * collects payment types and order access, and stores the result in GroupedPermissions.
 * HasPermission then passes each requested value to Grants, which maps it to one or more of the
 * folded flags. The remaining functions derive names, time ranges and durations for the staff and
 * time-clock records.
 */
#include "model/Staff.h"

#include <algorithm>
#include <utility>

#include "model/RecordContext.h"
#include "model/core/Culture.h"

namespace velk {
namespace {

// Role flags and the permission each one grants (logical or over the roles).
constexpr std::pair<bool StaffType::*, bool StaffPermissions::*> kGrantedFlags[] = {
    {&StaffType::TakeOrder, &StaffPermissions::TakeOrder},
    {&StaffType::OpenDrawer, &StaffPermissions::OpenDrawer},
    {&StaffType::GiftCardSell, &StaffPermissions::GiftCardSell},
    {&StaffType::CertificateSell, &StaffPermissions::CertificateSell},
    {&StaffType::Payout, &StaffPermissions::Payout},
    {&StaffType::ModifyPayout, &StaffPermissions::ModifyPayout},
    {&StaffType::CustomerInfo, &StaffPermissions::CustomerInfo},
    {&StaffType::AccessSummary, &StaffPermissions::AccessSummary},
    {&StaffType::ReopenOrders, &StaffPermissions::ReopenOrders},
    {&StaffType::VoidOrders, &StaffPermissions::VoidOrders},
    {&StaffType::PriceOverride, &StaffPermissions::PriceOverride},
    {&StaffType::CloseOut, &StaffPermissions::CloseOut},
    {&StaffType::DiscountAll, &StaffPermissions::DiscountAll},
    {&StaffType::TerminalSetting, &StaffPermissions::TerminalSetting},
    {&StaffType::FloorPlanEdit, &StaffPermissions::FloorPlanEdit},
    {&StaffType::ChangeServer, &StaffPermissions::ChangeServer},
    {&StaffType::TaxExempt, &StaffPermissions::TaxExempt},
    {&StaffType::Comp, &StaffPermissions::Comp},
    {&StaffType::ApproveOT, &StaffPermissions::ApproveOT},
    {&StaffType::TipAdjust, &StaffPermissions::TipAdjust},
    {&StaffType::TipAdjustBatchClose, &StaffPermissions::TipAdjustBatchClose},
    {&StaffType::TipAdjustRefund, &StaffPermissions::TipAdjustRefund},
    {&StaffType::ViewTransactions, &StaffPermissions::ViewTransactions},
    {&StaffType::ViewAllTransactions, &StaffPermissions::ViewAllTransactions},
    {&StaffType::VoidTransactions, &StaffPermissions::VoidTransactions},
    {&StaffType::RemoveLocks, &StaffPermissions::RemoveLocks},
    {&StaffType::Surcharge, &StaffPermissions::Surcharge},
    {&StaffType::RewardReload, &StaffPermissions::RewardReload},
    {&StaffType::RewardRedeem, &StaffPermissions::RewardRedeem},
    {&StaffType::DeleteItem, &StaffPermissions::DeleteItem},
    {&StaffType::SplitOrder, &StaffPermissions::SplitOrder},
    {&StaffType::ChangeGuestNumber, &StaffPermissions::ChangeGuestNumber},
    {&StaffType::SwitchTable, &StaffPermissions::SwitchTable},
    {&StaffType::CombineOrder, &StaffPermissions::CombineOrder},
    {&StaffType::AccessPaymentPage, &StaffPermissions::AccessPaymentPage},
    {&StaffType::TransferItem, &StaffPermissions::TransferItem},
    {&StaffType::ShareTable, &StaffPermissions::ShareTable},
    {&StaffType::CreateHouseAccount, &StaffPermissions::CreateHouseAccount},
    {&StaffType::EditHouseAccountCreditLimit, &StaffPermissions::EditHouseAccountCreditLimit},
    {&StaffType::EditHouseAccountBillingDate, &StaffPermissions::EditHouseAccountBillingDate},
    {&StaffType::EditHouseAccountNumber, &StaffPermissions::EditHouseAccountNumber},
    {&StaffType::QuantityReduction, &StaffPermissions::QuantityReduction},
    {&StaffType::Reprint, &StaffPermissions::Reprint},
};

// A linear search is enough, and duplicate entries from several roles do not change the answer.
bool HoldsPayment(const StaffPermissions& p, PaymentTypeID type) {
  return std::find(p.PaymentPermissions.begin(), p.PaymentPermissions.end(), type) != p.PaymentPermissions.end();
}

// The condition of one permission on the folded permissions; false for a value without one.
bool Grants(const StaffPermissions& p, PermissionType pt) {
  using P = PermissionType;
  // Conditions are tested on the folded set, so their parts may come from different roles: one
  // role with ViewTransactions and another with TipAdjust together satisfy TipAdjust.
  switch (pt) {
    case P::OpenCashDrawer: return p.OpenDrawer;
    case P::GiftCard: return p.GiftCardSell;
    // None passes for any built permission set, but HasPermission still refuses it when
    // GroupedPermissions is null.
    case P::None: return true;
    case P::Customer: return p.CustomerInfo;
    case P::Certificate: return p.CertificateSell;
    case P::CloseOut: return p.CloseOut;
    case P::CloseOutHistory: return p.CloseOutHistory;
    case P::PriceOverride: return p.PriceOverride;
    // Changing payouts also needs the basic Payout flag; ModifyPayout alone is refused.
    case P::PayoutModify: return p.Payout && p.ModifyPayout;
    case P::Summary: return p.AccessSummary;
    case P::TakeOrder: return p.TakeOrder;
    case P::TerminalSettings: return p.TerminalSetting;
    case P::VoidOrders: return p.VoidOrders;
    case P::ReopenOrders: return p.ReopenOrders;
    case P::DiscountAll: return p.DiscountAll;
    case P::TipAdjust: return p.ViewTransactions && p.TipAdjust;
    // The strictest of the transaction checks: seeing transactions, seeing all of them and the
    // batch-close flag are all required.
    case P::BatchClose: return p.ViewTransactions && p.ViewAllTransactions && p.TipAdjustBatchClose;
    case P::Refund: return p.ViewTransactions && p.TipAdjustRefund;
    case P::ViewTransactions: return p.ViewTransactions;
    case P::ViewAllTransactions: return p.ViewTransactions && p.ViewAllTransactions;
    case P::VoidTransactions: return p.ViewTransactions && p.VoidTransactions;
    case P::EditTable: return p.FloorPlanEdit;
    case P::TaxExempt: return p.TaxExempt;
    case P::ChangeServer: return p.ChangeServer;
    case P::Surcharge: return p.Surcharge;
    case P::Overtime: return p.ApproveOT;
    case P::RemoveLocks: return p.RemoveLocks;
    // Either reward flag is enough here, unlike in GetCreditPermissions, which looks at
    // RewardReload alone.
    case P::Membership: return p.RewardReload || p.RewardRedeem;
    case P::Comp: return p.Comp;
    case P::DeleteItem: return p.DeleteItem;
    case P::ChangeGuestNumber: return p.ChangeGuestNumber;
    case P::Payout: return p.Payout;
    // Level 1 or higher passes this check, while FullAccessOrders below needs a role with a level
    // above 1.
    case P::AccessOrders: return p.AccessOrders > 0;
    case P::FullAccessOrders: return p.FullAccessOrders;
    case P::SwitchTable: return p.SwitchTable;
    case P::CombineOrder: return p.CombineOrder;
    case P::AccessPaymentPage: return p.AccessPaymentPage;
    case P::TransferItem: return p.TransferItem;
    case P::ShareTable: return p.ShareTable;
    // The payment checks look in the list of granted payment types instead of a flag. The names do
    // not always match: PayAccount looks for Custom and PayLoyalty for Membership.
    case P::PayCash: return HoldsPayment(p, PaymentTypeID::Cash);
    case P::PayCredit: return HoldsPayment(p, PaymentTypeID::CreditCard);
    case P::PayAccount: return HoldsPayment(p, PaymentTypeID::Custom);
    case P::PayCert: return HoldsPayment(p, PaymentTypeID::Certificate);
    case P::PayCoupon: return HoldsPayment(p, PaymentTypeID::Coupon);
    case P::PayVoucher: return HoldsPayment(p, PaymentTypeID::Voucher);
    case P::PayGift: return HoldsPayment(p, PaymentTypeID::GiftCard);
    case P::PayLoyalty: return HoldsPayment(p, PaymentTypeID::Membership);
    case P::PayHouseAccount: return HoldsPayment(p, PaymentTypeID::HouseAccount);
    case P::PayEBT: return HoldsPayment(p, PaymentTypeID::EBT);
    case P::SplitOrder: return p.SplitOrder;
    case P::Reprint: return p.Reprint;
    case P::EditHouseAccountCreditLimit: return p.EditHouseAccountCreditLimit;
    case P::EditHouseAccountBillingDate: return p.EditHouseAccountBillingDate;
    case P::EditHouseAccountNumber: return p.EditHouseAccountNumber;
    case P::CreateHouseAccount: return p.CreateHouseAccount;
    case P::QuantityReduction: return p.QuantityReduction;
  }
  return false;  // a number outside the named values (112 included)
}

}  // namespace

std::string Staff::FullName() const {
  std::string name = FirstName.value_or("");
  const std::string last = LastName.value_or("");
  // The space is added only with a non-empty last name. With no first name, "Lee" becomes " Lee",
  // and the final trim removes the leading space.
  if (!last.empty()) name += ' ' + last;
  return Culture::TrimCopy(name);
}

void Staff::InitPermissions(std::span<const std::shared_ptr<StaffType>> staffType) {
  // The set is built from scratch in a local object, so flags from an earlier call cannot carry
  // over.
  auto p = std::make_shared<StaffPermissions>();
  for (const auto& role : staffType) {
    // A role deleted in the back office grants nothing, its discount included.
    if (!role || role->IsDeleted) continue;
    for (const auto& [granted, permission] : kGrantedFlags) {
      // Flags are only ever switched on, so the order of the roles does not matter and one role
      // cannot take away what another grants. A new role flag takes effect only once it has an
      // entry in kGrantedFlags.
      if ((*role).*granted) (*p).*permission = true;
    }
    // The highest level wins: roles with levels 1 and 2 give AccessOrders 2 and full access, while
    // a single role with level 1 gives 1 without full access. Starting from 0 also keeps a
    // negative level from lowering the result.
    p->AccessOrders = std::max(p->AccessOrders, role->AccessOrdersPage);
    if (role->AccessOrdersPage > 1) p->FullAccessOrders = true;
    for (const auto& pp : role->PaymentPermissions) {
      // Null entries are skipped, and the type is added without checking whether it is already
      // held.
      if (pp) p->PaymentPermissions.push_back(pp->PaymentTypeId);
    }
    // The comparison starts from the member's own discount, so 10 with roles of 5 and 15 becomes
    // 15, and with a single role of 5 stays 10. Since the field is not reset, a later call with
    // lower-discount roles leaves it as it is.
    if (role->EmployeeDiscount > EmployeeDiscount) EmployeeDiscount = role->EmployeeDiscount;
  }
  // Assigned only after every role is folded. Anyone still holding the earlier set keeps it
  // unchanged, because a new object takes its place.
  GroupedPermissions = std::move(p);
}

bool Staff::HasPermission(std::span<const PermissionType> pts) const {
  // The empty list needs its own test because all_of returns true for an empty range. The null
  // test also protects the dereference in the lambda below.
  if (pts.empty() || !GroupedPermissions) return false;
  return std::all_of(pts.begin(), pts.end(), [&](PermissionType pt) { return Grants(*GroupedPermissions, pt); });
}

int32_t Staff::GetOrderAccessLevel() const { return GroupedPermissions ? GroupedPermissions->AccessOrders : 0; }

std::vector<PermissionType> Staff::GetCreditPermissions() const {
  std::vector<PermissionType> kinds;
  if (!GroupedPermissions) return kinds;
  // A member who may only redeem rewards passes the Membership check in Grants but does not get
  // Membership in this list.
  if (GroupedPermissions->RewardReload) kinds.push_back(PermissionType::Membership);
  if (GroupedPermissions->CertificateSell) kinds.push_back(PermissionType::Certificate);
  if (GroupedPermissions->GiftCardSell) kinds.push_back(PermissionType::GiftCard);
  return kinds;
}

// Only the times are shown, so a shift running past midnight reads like "10:00 PM - 6:00 AM" with
// no hint of the date change.
std::string Shift::TimeRange() const { return Start.ToString("h:mm tt") + " - " + End.ToString("h:mm tt"); }

// Worked out anew on each call from the RecordContext clock, so the value grows between reads: a
// 9:00 start gives 90 at 10:30. Describe registers it as a computed member, so it has no stored
// field behind it.
double Attendance::Duration() const { return (RecordContext::Get().Now() - Start).TotalMinutes(); }

}  // namespace velk
