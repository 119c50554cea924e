// Staff members: folding roles into permissions, the permission checks, names, shifts.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/RecordContext.h"
#include "model/Staff.h"

using namespace velk;
using json::Deserialize;

namespace {

using Flag = bool StaffType::*;

// Checks how Staff folds a list of roles into permissions, plus its names, its JSON form and clock
// durations. Role builds one StaffType from flag pointers, an access level and payment types, and
// WithRoles passes a list of them to InitPermissions, the step that must come before HasPermission
// can grant anything. The rows of PermissionCase drive one parameterised test that gives a
// permission exactly what it needs, then too little or something else. The other tests cover what
// a single row cannot: several values at once, merging of roles, deleted roles and repeated
// builds.
std::shared_ptr<StaffType> Role(std::vector<Flag> flags = {}, int accessOrdersPage = 0,
                                std::vector<PaymentTypeID> payments = {}) {
  auto role = std::make_shared<StaffType>();
  for (auto f : flags) (*role).*f = true;
  role->AccessOrdersPage = accessOrdersPage;
  for (auto p : payments) {
    auto pp = std::make_shared<PaymentPermission>();
    pp->PaymentTypeId = p;
    role->PaymentPermissions.push_back(pp);
  }
  return role;
}

Staff WithRoles(std::vector<std::shared_ptr<StaffType>> roles) {
  Staff s;
  s.InitPermissions(roles);
  return s;
}

// Every flag a role can carry.
const std::vector<Flag> kAllFlags = {
    &StaffType::TakeOrder, &StaffType::OpenDrawer, &StaffType::GiftCardSell, &StaffType::CertificateSell,
    &StaffType::Payout, &StaffType::VoidOrders, &StaffType::TipAdjust, &StaffType::TipAdjustBatchClose,
    &StaffType::CustomerInfo, &StaffType::AccessSummary, &StaffType::RewardReload, &StaffType::RewardRedeem,
    &StaffType::PriceOverride, &StaffType::ReopenOrders, &StaffType::CloseOut, &StaffType::DiscountAll,
    &StaffType::TipAdjustRefund, &StaffType::TerminalSetting, &StaffType::ViewTransactions,
    &StaffType::ViewAllTransactions, &StaffType::VoidTransactions, &StaffType::FloorPlanEdit,
    &StaffType::ChangeServer, &StaffType::TaxExempt, &StaffType::ApproveOT, &StaffType::Surcharge,
    &StaffType::RemoveLocks, &StaffType::ModifyPayout, &StaffType::DeleteItem, &StaffType::ChangeGuestNumber,
    &StaffType::SwitchTable, &StaffType::Comp, &StaffType::CombineOrder, &StaffType::AccessPaymentPage,
    &StaffType::AllowDoPayment, &StaffType::TransferItem, &StaffType::ShareTable, &StaffType::SplitOrder,
    &StaffType::CreateHouseAccount, &StaffType::EditHouseAccountCreditLimit,
    &StaffType::EditHouseAccountBillingDate, &StaffType::EditHouseAccountNumber, &StaffType::QuantityReduction,
    &StaffType::Reprint};

// What a role must grant for one permission: all of `flags` (any one of them with anyOf), an
// access level, or one payment type.
struct PermissionCase {
  // Becomes the suffix of the gtest name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  PermissionType pt;
  std::vector<Flag> flags;
  bool anyOf = false;
  int accessOrdersPage = 0;
  std::optional<PaymentTypeID> payment;
};

using P = PermissionType;
using S = StaffType;
using Pay = PaymentTypeID;

PermissionCase AllOf(const char* name, PermissionType pt, std::vector<Flag> flags) {
  return {name, pt, std::move(flags), false, 0, std::nullopt};
}
PermissionCase AnyOf(const char* name, PermissionType pt, std::vector<Flag> flags) {
  return {name, pt, std::move(flags), true, 0, std::nullopt};
}
// Rows built here name the lowest level that grants the permission. AccessOrders is refused at 0
// and granted at 1; FullAccessOrders is refused at 1 and granted at 2.
PermissionCase Level(const char* name, PermissionType pt, int accessOrdersPage) {
  return {name, pt, {}, false, accessOrdersPage, std::nullopt};
}
PermissionCase Paid(const char* name, PermissionType pt, PaymentTypeID payment) {
  return {name, pt, {}, false, 0, payment};
}

// A new permission needs a row here and also has to fit the number range in the sweep test further
// down. Rows with several flags state a dependency: Refund takes ViewTransactions as well as
// TipAdjustRefund.
const PermissionCase kPermissionCases[] = {
    AllOf("OpenCashDrawer", P::OpenCashDrawer, {&S::OpenDrawer}),
    AllOf("GiftCard", P::GiftCard, {&S::GiftCardSell}),
    AllOf("Customer", P::Customer, {&S::CustomerInfo}),
    AllOf("Certificate", P::Certificate, {&S::CertificateSell}),
    AllOf("CloseOut", P::CloseOut, {&S::CloseOut}),
    AllOf("PriceOverride", P::PriceOverride, {&S::PriceOverride}),
    AllOf("PayoutModify", P::PayoutModify, {&S::Payout, &S::ModifyPayout}),
    AllOf("Summary", P::Summary, {&S::AccessSummary}),
    AllOf("TakeOrder", P::TakeOrder, {&S::TakeOrder}),
    AllOf("TerminalSettings", P::TerminalSettings, {&S::TerminalSetting}),
    AllOf("VoidOrders", P::VoidOrders, {&S::VoidOrders}),
    AllOf("ReopenOrders", P::ReopenOrders, {&S::ReopenOrders}),
    AllOf("DiscountAll", P::DiscountAll, {&S::DiscountAll}),
    AllOf("TipAdjust", P::TipAdjust, {&S::ViewTransactions, &S::TipAdjust}),
    AllOf("BatchClose", P::BatchClose, {&S::ViewTransactions, &S::ViewAllTransactions, &S::TipAdjustBatchClose}),
    AllOf("Refund", P::Refund, {&S::ViewTransactions, &S::TipAdjustRefund}),
    AllOf("ViewTransactions", P::ViewTransactions, {&S::ViewTransactions}),
    AllOf("ViewAllTransactions", P::ViewAllTransactions, {&S::ViewTransactions, &S::ViewAllTransactions}),
    AllOf("VoidTransactions", P::VoidTransactions, {&S::ViewTransactions, &S::VoidTransactions}),
    AllOf("EditTable", P::EditTable, {&S::FloorPlanEdit}),
    AllOf("TaxExempt", P::TaxExempt, {&S::TaxExempt}),
    AllOf("ChangeServer", P::ChangeServer, {&S::ChangeServer}),
    AllOf("Surcharge", P::Surcharge, {&S::Surcharge}),
    AllOf("Overtime", P::Overtime, {&S::ApproveOT}),
    AllOf("RemoveLocks", P::RemoveLocks, {&S::RemoveLocks}),
    AnyOf("Membership", P::Membership, {&S::RewardReload, &S::RewardRedeem}),
    AllOf("Comp", P::Comp, {&S::Comp}),
    AllOf("DeleteItem", P::DeleteItem, {&S::DeleteItem}),
    AllOf("ChangeGuestNumber", P::ChangeGuestNumber, {&S::ChangeGuestNumber}),
    AllOf("Payout", P::Payout, {&S::Payout}),
    Level("AccessOrders", P::AccessOrders, 1),
    Level("FullAccessOrders", P::FullAccessOrders, 2),
    AllOf("SwitchTable", P::SwitchTable, {&S::SwitchTable}),
    AllOf("CombineOrder", P::CombineOrder, {&S::CombineOrder}),
    AllOf("AccessPaymentPage", P::AccessPaymentPage, {&S::AccessPaymentPage}),
    AllOf("TransferItem", P::TransferItem, {&S::TransferItem}),
    AllOf("ShareTable", P::ShareTable, {&S::ShareTable}),
    Paid("PayCash", P::PayCash, Pay::Cash),
    Paid("PayCredit", P::PayCredit, Pay::CreditCard),
    Paid("PayAccount", P::PayAccount, Pay::Custom),
    Paid("PayCert", P::PayCert, Pay::Certificate),
    Paid("PayCoupon", P::PayCoupon, Pay::Coupon),
    Paid("PayVoucher", P::PayVoucher, Pay::Voucher),
    Paid("PayGift", P::PayGift, Pay::GiftCard),
    Paid("PayLoyalty", P::PayLoyalty, Pay::Membership),
    Paid("PayHouseAccount", P::PayHouseAccount, Pay::HouseAccount),
    Paid("PayEBT", P::PayEBT, Pay::EBT),
    AllOf("SplitOrder", P::SplitOrder, {&S::SplitOrder}),
    AllOf("Reprint", P::Reprint, {&S::Reprint}),
    AllOf("EditHouseAccountCreditLimit", P::EditHouseAccountCreditLimit, {&S::EditHouseAccountCreditLimit}),
    AllOf("EditHouseAccountBillingDate", P::EditHouseAccountBillingDate, {&S::EditHouseAccountBillingDate}),
    AllOf("EditHouseAccountNumber", P::EditHouseAccountNumber, {&S::EditHouseAccountNumber}),
    AllOf("CreateHouseAccount", P::CreateHouseAccount, {&S::CreateHouseAccount}),
    AllOf("QuantityReduction", P::QuantityReduction, {&S::QuantityReduction}),
};

class PermissionTable : public ::testing::TestWithParam<PermissionCase> {};

// Goes from nothing granted, to exactly the listed grants, to near misses. PayoutModify, for
// example, is refused for a blank role, granted with Payout and ModifyPayout together, refused
// with either one alone, and granted again when two roles carry one flag each.
TEST_P(PermissionTable, GrantedExactlyByItsCondition) {
  const auto& c = GetParam();
  const auto payments = c.payment ? std::vector<Pay>{*c.payment} : std::vector<Pay>{};

  // Without this baseline, a permission that is granted to everybody would pass the positive
  // checks below.
  EXPECT_FALSE(WithRoles({Role()}).HasPermission({c.pt})) << "a role without rights";

  if (c.anyOf) {
    for (auto f : c.flags) EXPECT_TRUE(WithRoles({Role({f})}).HasPermission({c.pt}));
  } else {
    EXPECT_TRUE(WithRoles({Role(c.flags, c.accessOrdersPage, payments)}).HasPermission({c.pt}));
    // Each required flag matters.
    for (std::size_t skip = 0; c.flags.size() > 1 && skip < c.flags.size(); ++skip) {
      // Copies the list so that each round starts from the full set. Single-flag rows do not get
      // here, because dropping their only flag gives the blank role already refused above.
      auto fewer = c.flags;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(skip));
      EXPECT_FALSE(WithRoles({Role(fewer)}).HasPermission({c.pt})) << "without flag " << skip;
    }
    // The required flags may come from different roles.
    std::vector<std::shared_ptr<StaffType>> split;
    for (auto f : c.flags) split.push_back(Role({f}));
    // Level and payment rows have no flags, so their split list is empty and would grant nothing.
    // With one flag the check would repeat the earlier one.
    if (c.flags.size() > 1) {
      EXPECT_TRUE(WithRoles(split).HasPermission({c.pt}));
    }
  }
  if (c.payment) {
    // Any other payment type does not do.
    std::vector<Pay> others;
    // The filter leaves out the value under test, so the role holds many payment types and none of
    // them is the right one.
    for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99}) {
      if (Pay(v) != *c.payment) others.push_back(Pay(v));
    }
    EXPECT_FALSE(WithRoles({Role({}, 0, others)}).HasPermission({c.pt}));
  }
}

INSTANTIATE_TEST_SUITE_P(Staff, PermissionTable, ::testing::ValuesIn(kPermissionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sweeps raw numbers instead of enumerators, so values without a name are covered too. The single
// role holds every flag in kAllFlags, level 5 and a long list of payment types, so a refusal
// points to the value and not to a right the role lacks.
TEST(StaffPermissions, EveryRightGrantsEveryNamedPermissionButCloseOutHistory) {
  std::vector<Pay> allPayments;
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99}) allPayments.push_back(Pay(v));
  const Staff all = WithRoles({Role(kAllFlags, 5, allPayments)});
  for (int v = 0; v <= 200; ++v) {
    const auto pt = PermissionType(v);
    // Values 1, 2 and 99 to 153 count as named, apart from 112. A cast of 0, 50 or 154 falls
    // outside and must be refused, not caught by some default grant.
    const bool named = v == 1 || v == 2 || (v >= 99 && v <= 153 && v != 112);
    const bool expected = named && pt != P::CloseOutHistory;
    EXPECT_EQ(all.HasPermission({pt}), expected) << "value " << v;
  }
}

// The values are joined with "and", in whatever order they come. The same pair is tried both ways
// so that a check looking only at the first or last value would fail.
TEST(StaffPermissions, ChecksOfSeveralValuesNeedEachOne) {
  const Staff waiter = WithRoles({Role({&S::TakeOrder})});
  EXPECT_TRUE(waiter.HasPermission({P::TakeOrder}));
  EXPECT_FALSE(waiter.HasPermission({P::TakeOrder, P::AccessOrders}));
  EXPECT_FALSE(waiter.HasPermission({P::AccessOrders, P::TakeOrder}));
  const Staff server = WithRoles({Role({&S::TakeOrder}, 1)});
  EXPECT_TRUE(server.HasPermission({P::TakeOrder, P::AccessOrders}));
  EXPECT_TRUE(server.HasPermission({P::None, P::TakeOrder, P::None}));
}

// An empty list is refused rather than taken as trivially met, so a caller that passes no values
// gets no access. A None entry does pass, even without roles, once permissions have been built.
TEST(StaffPermissions, EmptyChecksAndUnbuiltPermissions) {
  const Staff noRoles = WithRoles({});
  EXPECT_FALSE(noRoles.HasPermission(std::span<const PermissionType>()));
  EXPECT_TRUE(noRoles.HasPermission({P::None}));
  EXPECT_FALSE(noRoles.HasPermission({P::TakeOrder}));

  // A member that never went through the data load holds nothing, not even None.
  Staff unloaded;
  EXPECT_FALSE(unloaded.HasPermission({P::None}));
  EXPECT_EQ(unloaded.GetOrderAccessLevel(), 0);
  EXPECT_TRUE(unloaded.GetCreditPermissions().empty());
}

// Levels merge by maximum while flags add up: levels 1 and 2 give 2, and TakeOrder from the first
// role is still there.
TEST(StaffPermissions, OrderAccessIsTheHighestLevelOfTheRoles) {
  const Staff both = WithRoles({Role({&S::TakeOrder}, 1), Role({}, 2)});
  EXPECT_EQ(both.GetOrderAccessLevel(), 2);
  EXPECT_TRUE(both.HasPermission({P::AccessOrders, P::FullAccessOrders, P::TakeOrder}));

  const Staff levelOne = WithRoles({Role({}, 1)});
  EXPECT_TRUE(levelOne.HasPermission({P::AccessOrders}));
  EXPECT_FALSE(levelOne.HasPermission({P::FullAccessOrders}));

  // A later role with a lower level keeps the higher one.
  const Staff mixed = WithRoles({Role({}, 3), Role({}, 1)});
  EXPECT_EQ(mixed.GetOrderAccessLevel(), 3);
  EXPECT_TRUE(mixed.HasPermission({P::FullAccessOrders}));
}

// Duplicates are kept. Cash comes from both roles and appears twice, so the length of the list is
// not the number of distinct types.
TEST(StaffPermissions, PaymentTypesOfAllRolesAreCollectedInOrder) {
  const Staff s = WithRoles({Role({}, 0, {Pay::Cash, Pay::GiftCard}), Role({}, 0, {Pay::Cash})});
  EXPECT_EQ(s.GroupedPermissions->PaymentPermissions, (std::vector<Pay>{Pay::Cash, Pay::GiftCard, Pay::Cash}));
}

// The member's own discount is the floor: 5 with roles at 10 and 7 rises to 10, while 5 with a
// role at 3 stays 5. The result replaces EmployeeDiscount itself, so the own value has to be set
// before InitPermissions runs.
TEST(StaffPermissions, EmployeeDiscountRisesToTheLargestOfTheRoles) {
  struct Case {
    const char* own;
    std::vector<const char*> roles;
    const char* expected;
  };
  const Case cases[] = {{"5", {"10", "7"}, "10"}, {"5", {"3"}, "5"}, {"0", {}, "0"}, {"2.5", {"2.50", "2.75"}, "2.75"}};
  for (const auto& c : cases) {
    Staff s;
    s.EmployeeDiscount = Decimal::Parse(c.own);
    std::vector<std::shared_ptr<StaffType>> roles;
    for (auto d : c.roles) {
      roles.push_back(Role());
      roles.back()->EmployeeDiscount = Decimal::Parse(d);
    }
    s.InitPermissions(roles);
    EXPECT_EQ(s.EmployeeDiscount, Decimal::Parse(c.expected)) << c.own;
  }
}

// The deleted role carries everything, so any part that leaked through would show: a flag, the
// payment type, level 2 or the discount of 50. The null entry checks that gaps in the list are
// skipped as well.
TEST(StaffPermissions, DeletedRolesGrantNothing) {
  auto deleted = Role(kAllFlags, 2, {Pay::Cash});
  deleted->IsDeleted = true;
  deleted->EmployeeDiscount = 50;
  Staff s;
  s.EmployeeDiscount = 5;
  s.InitPermissions({deleted, Role({&S::TakeOrder}), nullptr});
  EXPECT_TRUE(s.HasPermission({P::TakeOrder}));
  EXPECT_FALSE(s.HasPermission({P::OpenCashDrawer}));
  EXPECT_FALSE(s.HasPermission({P::PayCash}));
  EXPECT_EQ(s.GetOrderAccessLevel(), 0);
  EXPECT_EQ(s.EmployeeDiscount, Decimal(5));
}

// If the second call only added to the first result, CloseOut would still be granted after the
// role was taken away.
TEST(StaffPermissions, RebuildingReplacesTheEarlierResult) {
  Staff s;
  s.InitPermissions({Role({&S::CloseOut, &S::GiftCardSell})});
  ASSERT_TRUE(s.HasPermission({P::CloseOut}));
  s.InitPermissions({Role({&S::TakeOrder})});
  EXPECT_FALSE(s.HasPermission({P::CloseOut}));
  EXPECT_TRUE(s.HasPermission({P::TakeOrder}));
}

TEST(StaffPermissions, CreditPermissionsInFixedOrder) {
  EXPECT_EQ(WithRoles({Role({&S::GiftCardSell, &S::CertificateSell, &S::RewardReload})}).GetCreditPermissions(),
            (std::vector<P>{P::Membership, P::Certificate, P::GiftCard}));
  // RewardRedeem does not bring Membership into this list, although it is enough for HasPermission
  // with P::Membership. Here RewardReload is what counts.
  EXPECT_EQ(WithRoles({Role({&S::GiftCardSell, &S::RewardRedeem})}).GetCreditPermissions(),
            (std::vector<P>{P::GiftCard}));
}

// Reading a record builds no permissions. PermissionsList holds the links to roles, and
// GroupedPermissions stays empty until InitPermissions is called.
TEST(StaffRecord, ReadFromTheReferenceData) {
  auto s = Deserialize<std::shared_ptr<Staff>>(
      R"({"ID":7,"NickName":"Ann","FirstName":"Ann","LastName":"Lee","PosPin":"0042","EmployeeDiscount":12.50,
          "PermissionsList":[{"StaffID":7,"StaffTypeID":3}],"FullName":"ignored"})");
  EXPECT_EQ(s->ID, 7);
  EXPECT_EQ(s->PosPin, "0042");
  EXPECT_TRUE(s->IsNeedClockIn);  // default when the key is absent
  ASSERT_EQ(s->PermissionsList.size(), 1u);
  EXPECT_EQ(s->PermissionsList[0]->StaffTypeID, 3);
  EXPECT_EQ(s->EmployeeDiscount.ToString(), "12.50");
  // Computed from the two name parts, so the FullName key in the input has no effect.
  EXPECT_EQ(s->FullName(), "Ann Lee");
  EXPECT_FALSE(s->GroupedPermissions);
  EXPECT_FALSE(Deserialize<std::shared_ptr<Staff>>(R"({"IsNeedClockIn":false})")->IsNeedClockIn);

  // Building from a nickname switches IsNeedClockIn off, the opposite of the default a JSON record
  // gets.
  const Staff allStaff("All Staff");
  EXPECT_EQ(allStaff.NickName, "All Staff");
  EXPECT_FALSE(allStaff.IsNeedClockIn);
  EXPECT_TRUE(allStaff.PermissionsList.empty());
}

// The key is QtyReduction while the member is QuantityReduction, in both directions, and the
// member's own name is not accepted as a key. Changing the key would silently drop the right when
// stored data is read.
TEST(StaffRecord, StaffTypeKeys) {
  auto t = Deserialize<std::shared_ptr<StaffType>>(
      R"({"ID":3,"QtyReduction":true,"AccessOrdersPage":2,"PaymentPermissions":[{"StaffTypeId":3,"PaymentTypeId":12}]})");
  EXPECT_TRUE(t->QuantityReduction);
  EXPECT_EQ(t->AccessOrdersPage, 2);
  ASSERT_EQ(t->PaymentPermissions.size(), 1u);
  EXPECT_EQ(t->PaymentPermissions[0]->PaymentTypeId, Pay::EBT);
  EXPECT_FALSE(Deserialize<std::shared_ptr<StaffType>>(R"({"QuantityReduction":true})")->QuantityReduction);
  EXPECT_NE(json::Serialize(*t, json::Style::Shared).find(R"("QtyReduction":true)"), std::string::npos);
}

// The parts are joined with one space and only the outer blanks are trimmed. " Ann " and " Lee "
// therefore keep three inner spaces, one from each part and one from the join, and a missing part
// leaves no stray space.
TEST(StaffRecord, FullName) {
  struct Case {
    std::optional<std::string> first, last;
    const char* expected;
  };
  const Case cases[] = {{"Ann", "Lee", "Ann Lee"}, {"Ann", std::nullopt, "Ann"}, {"Ann", "", "Ann"},
                        {std::nullopt, "Lee", "Lee"}, {" Ann ", " Lee ", "Ann   Lee"}, {std::nullopt, std::nullopt, ""}};
  for (const auto& c : cases) {
    Staff s;
    s.FirstName = c.first;
    s.LastName = c.last;
    EXPECT_EQ(s.FullName(), c.expected);
  }
}

TEST(TimeClock, ShiftRangeAndDurations) {
  Shift shift;
  shift.Start = DateTime(2024, 5, 6, 9, 0, 0);
  shift.End = DateTime(2024, 5, 6, 17, 30, 0);
  EXPECT_EQ(shift.TimeRange(), "9:00 AM - 5:30 PM");
  EXPECT_DOUBLE_EQ(shift.Duration(), 510.0);

  // Only the clock of the live context is replaced. The pin object has to stay in scope until
  // Duration has been called, since it keeps the fixed time in place.
  auto ctx = RecordContext::Live();
  ctx.Now = [] { return DateTime(2024, 5, 6, 10, 15, 30); };
  ScopedRecordContext pin(std::move(ctx));
  Attendance a;
  a.Start = DateTime(2024, 5, 6, 9, 0, 0);
  a.End = DateTime(2024, 5, 6, 9, 5, 0);  // not consulted
  // From 9:00:00 to the pinned 10:15:30 is 75 minutes and 30 seconds, so 75.5; going by End would
  // give 5.
  EXPECT_DOUBLE_EQ(a.Duration(), 75.5);
}

}  // namespace
