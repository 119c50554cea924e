#pragma once
// Staff members, their roles (staff types) and the permissions folded from them, and the two
// records of the staff time clock.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

// One role held by a staff member.
struct MapperStaff_StaffType {
  int32_t StaffID = 0;
  int32_t StaffTypeID = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("StaffID", &MapperStaff_StaffType::StaffID);
    m.Field("StaffTypeID", &MapperStaff_StaffType::StaffTypeID);
  }
};

// One payment type that a role may take.
struct PaymentPermission {
  int32_t StaffTypeId = 0;
  PaymentTypeID PaymentTypeId = PaymentTypeID::None;

  template <class M>
  static void Describe(M& m) {
    m.Field("StaffTypeId", &PaymentPermission::StaffTypeId);
    m.Field("PaymentTypeId", &PaymentPermission::PaymentTypeId);
  }
};

// A role of the branch, as the reference data carries it.
struct StaffType {
  int32_t ID = 0;
  OptString BranchID;
  OptString Name;
  Decimal EmployeeDiscount;
  bool IsDeleted = false;
  bool TakeOrder = false;
  bool OpenDrawer = false;
  bool GiftCardSell = false;
  bool CertificateSell = false;
  bool Payout = false;
  bool VoidOrders = false;
  bool TipAdjust = false;
  bool TipAdjustBatchClose = false;
  bool CustomerInfo = false;
  bool AccessSummary = false;
  bool RewardReload = false;
  bool RewardRedeem = false;
  bool PriceOverride = false;
  bool ReopenOrders = false;
  bool CloseOut = false;
  bool DiscountAll = false;
  bool TipAdjustRefund = false;
  bool TerminalSetting = false;
  bool ViewTransactions = false;
  bool ViewAllTransactions = false;
  bool VoidTransactions = false;
  bool FloorPlanEdit = false;
  bool ChangeServer = false;
  bool TaxExempt = false;
  bool ApproveOT = false;
  bool Surcharge = false;
  bool RemoveLocks = false;
  bool ModifyPayout = false;
  bool DeleteItem = false;
  bool ChangeGuestNumber = false;
  // Access to existing orders: 0 none, 1 access, more than 1 full access.
  int32_t AccessOrdersPage = 0;
  bool SwitchTable = false;
  bool Comp = false;
  bool CombineOrder = false;
  bool AccessPaymentPage = false;
  bool AllowDoPayment = false;
  bool TransferItem = false;
  bool ShareTable = false;
  bool SplitOrder = false;
  std::vector<std::shared_ptr<PaymentPermission>> PaymentPermissions;
  bool CreateHouseAccount = false;
  bool EditHouseAccountCreditLimit = false;
  bool EditHouseAccountBillingDate = false;
  bool EditHouseAccountNumber = false;
  bool QuantityReduction = false;
  bool Reprint = false;

  template <class M>
  static void Describe(M& m) {
    using T = StaffType;
    m.Field("ID", &T::ID);
    m.Field("BranchID", &T::BranchID);
    m.Field("Name", &T::Name);
    m.Field("EmployeeDiscount", &T::EmployeeDiscount);
    m.Field("IsDeleted", &T::IsDeleted);
    m.Field("TakeOrder", &T::TakeOrder);
    m.Field("OpenDrawer", &T::OpenDrawer);
    m.Field("GiftCardSell", &T::GiftCardSell);
    m.Field("CertificateSell", &T::CertificateSell);
    m.Field("Payout", &T::Payout);
    m.Field("VoidOrders", &T::VoidOrders);
    m.Field("TipAdjust", &T::TipAdjust);
    m.Field("TipAdjustBatchClose", &T::TipAdjustBatchClose);
    m.Field("CustomerInfo", &T::CustomerInfo);
    m.Field("AccessSummary", &T::AccessSummary);
    m.Field("RewardReload", &T::RewardReload);
    m.Field("RewardRedeem", &T::RewardRedeem);
    m.Field("PriceOverride", &T::PriceOverride);
    m.Field("ReopenOrders", &T::ReopenOrders);
    m.Field("CloseOut", &T::CloseOut);
    m.Field("DiscountAll", &T::DiscountAll);
    m.Field("TipAdjustRefund", &T::TipAdjustRefund);
    m.Field("TerminalSetting", &T::TerminalSetting);
    m.Field("ViewTransactions", &T::ViewTransactions);
    m.Field("ViewAllTransactions", &T::ViewAllTransactions);
    m.Field("VoidTransactions", &T::VoidTransactions);
    m.Field("FloorPlanEdit", &T::FloorPlanEdit);
    m.Field("ChangeServer", &T::ChangeServer);
    m.Field("TaxExempt", &T::TaxExempt);
    m.Field("ApproveOT", &T::ApproveOT);
    m.Field("Surcharge", &T::Surcharge);
    m.Field("RemoveLocks", &T::RemoveLocks);
    m.Field("ModifyPayout", &T::ModifyPayout);
    m.Field("DeleteItem", &T::DeleteItem);
    m.Field("ChangeGuestNumber", &T::ChangeGuestNumber);
    m.Field("AccessOrdersPage", &T::AccessOrdersPage);
    m.Field("SwitchTable", &T::SwitchTable);
    m.Field("Comp", &T::Comp);
    m.Field("CombineOrder", &T::CombineOrder);
    m.Field("AccessPaymentPage", &T::AccessPaymentPage);
    m.Field("AllowDoPayment", &T::AllowDoPayment);
    m.Field("TransferItem", &T::TransferItem);
    m.Field("ShareTable", &T::ShareTable);
    m.Field("SplitOrder", &T::SplitOrder);
    m.Field("PaymentPermissions", &T::PaymentPermissions);
    m.Field("CreateHouseAccount", &T::CreateHouseAccount);
    m.Field("EditHouseAccountCreditLimit", &T::EditHouseAccountCreditLimit);
    m.Field("EditHouseAccountBillingDate", &T::EditHouseAccountBillingDate);
    m.Field("EditHouseAccountNumber", &T::EditHouseAccountNumber);
    m.Field("QuantityReduction", &T::QuantityReduction).Key("QtyReduction");
    m.Field("Reprint", &T::Reprint);
  }
};

// The permissions of one staff member, folded from its roles on the terminal (never received,
// never sent). Only the permission members are filled; id, name, colour, description and
// discount stay empty.
struct StaffPermissions {
  int32_t ID = 0;
  int32_t StaffID = 0;
  int32_t StaffTypeID = 0;
  OptString Name;
  OptString ColorCode;
  OptString Description;
  Decimal EmployeeDiscount;
  bool TakeOrder = false;
  bool OpenDrawer = false;
  bool GiftCardSell = false;
  bool CertificateSell = false;
  bool Payout = false;
  bool CustomerInfo = false;
  bool AccessSummary = false;
  bool ReopenOrders = false;
  bool VoidOrders = false;
  bool PriceOverride = false;
  bool CloseOut = false;
  bool CloseOutHistory = false;  // no role grants it
  bool DiscountAll = false;
  bool TerminalSetting = false;
  bool TipAdjust = false;
  bool TipAdjustBatchClose = false;
  bool TipAdjustRefund = false;
  bool ViewTransactions = false;
  bool ViewAllTransactions = false;
  bool VoidTransactions = false;
  bool ChangeServer = false;
  bool TaxExempt = false;
  bool FloorPlanEdit = false;
  bool ApproveOT = false;
  bool Surcharge = false;
  bool RewardRedeem = false;
  bool RewardReload = false;
  bool RemoveLocks = false;
  bool ModifyPayout = false;
  bool SplitOrder = false;
  bool DeleteItem = false;
  bool ChangeGuestNumber = false;
  int32_t AccessOrders = 0;
  bool FullAccessOrders = false;
  bool SwitchTable = false;
  bool Comp = false;
  bool CombineOrder = false;
  bool AccessPaymentPage = false;
  bool TransferItem = false;
  bool ShareTable = false;
  bool CreateHouseAccount = false;
  bool EditHouseAccountCreditLimit = false;
  bool EditHouseAccountBillingDate = false;
  bool EditHouseAccountNumber = false;
  bool QuantityReduction = false;
  bool Reprint = false;
  // One entry per grant: a type granted by two roles is held twice.
  std::vector<PaymentTypeID> PaymentPermissions;
};

// A staff member of the branch.
struct Staff {
  int32_t ID = 0;
  OptString NickName;
  OptString FirstName;
  OptString LastName;
  bool OnlineStatus = false;
  OptString PosPin;  // the passcode typed at the terminal, compared exactly
  OptString EmployeeCard;
  bool Active = false;
  bool IsDeleted = false;
  // The member needs an open shift on the order server before signing in.
  bool IsNeedClockIn = true;
  std::vector<std::shared_ptr<MapperStaff_StaffType>> PermissionsList;
  // Raised by InitPermissions to the largest discount among the member's roles.
  Decimal EmployeeDiscount;
  // Built by InitPermissions; none until then. Not part of the JSON form.
  std::shared_ptr<StaffPermissions> GroupedPermissions;

  Staff() = default;
  // A named entry that is no staff member of the data (the close-out page's "All Staff"):
  // no clock-in needed, no roles.
  explicit Staff(OptString nickName) : NickName(std::move(nickName)), IsNeedClockIn(false) {}

  // First name, a space when there is a last name, the last name; trimmed.
  std::string FullName() const;

  // Folds the given roles into GroupedPermissions (replacing any earlier result) and raises
  // EmployeeDiscount to the largest discount among them. Roles marked deleted grant nothing.
  void InitPermissions(std::span<const std::shared_ptr<StaffType>> staffType);
  void InitPermissions(const std::vector<std::shared_ptr<StaffType>>& staffType) {
    InitPermissions(std::span<const std::shared_ptr<StaffType>>(staffType));
  }

  // Whether the member holds every listed permission. An empty list is refused, and so is
  // every check of a member whose permissions were never built.
  bool HasPermission(std::span<const PermissionType> pts) const;
  bool HasPermission(std::initializer_list<PermissionType> pts) const {
    return HasPermission(std::span<const PermissionType>(pts.begin(), pts.size()));
  }
  // Level of access to existing orders (0 without built permissions).
  int32_t GetOrderAccessLevel() const;
  // The card-order kinds the member may sell: Membership, Certificate, GiftCard, in this order.
  std::vector<PermissionType> GetCreditPermissions() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Staff::ID);
    m.Field("NickName", &Staff::NickName);
    m.Computed("FullName", &Staff::FullName);
    m.Field("FirstName", &Staff::FirstName);
    m.Field("LastName", &Staff::LastName);
    m.Field("OnlineStatus", &Staff::OnlineStatus);
    m.Field("PosPin", &Staff::PosPin);
    m.Field("EmployeeCard", &Staff::EmployeeCard);
    m.Field("Active", &Staff::Active);
    m.Field("IsDeleted", &Staff::IsDeleted);
    m.Field("IsNeedClockIn", &Staff::IsNeedClockIn);
    m.Field("PermissionsList", &Staff::PermissionsList);
    m.Field("EmployeeDiscount", &Staff::EmployeeDiscount);
  }
};

// A shift a staff member can clock in to.
struct Shift {
  OptString ID;
  DateTime Start;
  DateTime End;
  OptString Title;
  int32_t StaffTypeID = 0;

  // Minutes from Start to End.
  double Duration() const { return (End - Start).TotalMinutes(); }
  // "9:00 AM - 5:30 PM".
  std::string TimeRange() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Shift::ID);
    m.Field("Start", &Shift::Start);
    m.Field("End", &Shift::End);
    m.Computed("Duration", &Shift::Duration);
    m.Field("Title", &Shift::Title);
    m.Field("StaffTypeID", &Shift::StaffTypeID);
    m.Computed("TimeRange", &Shift::TimeRange);
  }
};

// A clock-in of a staff member.
struct Attendance {
  OptString ID;
  OptString ShiftID;
  DateTime Start;
  std::optional<DateTime> End;
  int32_t StaffID = 0;
  DateTime Date;

  // Minutes from Start until now (End is not consulted: the shift is still running).
  double Duration() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Attendance::ID);
    m.Field("ShiftID", &Attendance::ShiftID);
    m.Field("Start", &Attendance::Start);
    m.Field("End", &Attendance::End);
    m.Computed("Duration", &Attendance::Duration);
    m.Field("StaffID", &Attendance::StaffID);
    m.Field("Date", &Attendance::Date);
  }
};

}  // namespace velk
