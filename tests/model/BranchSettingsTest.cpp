// The branch data set and its settings records: the validity check and its toasts, the
// renamed tip keys, the display-setting rules, home-button colours and the payment records.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/LocalInitData.h"
#include "model/OrderDetails.h"
#include "model/OrderEntryEntities.h"
#include "model/RecordContext.h"
#include "model/Staff.h"
#include "model/SurchargeDiscountSetting.h"
#include "model/core/Record.h"
#include "shell/core/StateManager.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

// The branch of the pinned context; every other lookup knows nothing.
class BranchOnly : public IBranchLookup {
 public:
  std::shared_ptr<Branch> branch;
  // A test fills this before it builds a record; an id left out stands for an item the reference
  // data does not know.
  std::map<int, std::shared_ptr<MenuItem>> items;
  std::shared_ptr<Branch> BranchDetails() const override { return branch; }
  std::shared_ptr<Company> CompanyDetails() const override { return nullptr; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }
  // An unknown id yields a fresh, empty MenuItem and not null, so a caller can read its members
  // straight away. The "Unknown Item" tile further down depends on this: id 99 is not in the map.
  std::shared_ptr<MenuItem> GetMenuItem(int id) const override {
    auto it = items.find(id);
    return it != items.end() ? it->second : std::make_shared<MenuItem>();
  }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  std::optional<std::string> GetVariantName(std::optional<int>, bool) const override { return std::nullopt; }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override {
    return nullptr;
  }
};

// Runs each test against a record context whose clock, language, ids, staff and branch come from
// the fixture, with fixed texts and recorded toasts. The context's functions read the fixture's
// members when called, not when installed, so a test can change language, staff or lookup midway
// and the next call sees the new value.
class BranchSettingsTest : public ::testing::Test {
 protected:
  BranchSettingsTest()
      : scope_([this] {
          // Starts from the live context and replaces five of its functions; whatever else the
          // context holds stays live.
          auto ctx = RecordContext::Live();
          // The invoice and delay-send tests compare against this exact moment, so a new value
          // here has to be carried over to them.
          ctx.Now = [] { return DateTime(2024, 3, 9, 18, 30, 0, 0, DateTimeKind::Local); };
          ctx.CurrentLanguage = [this] { return language; };
          // One changing digit after a fixed run of zeros keeps the length constant: the first id
          // ends in 1, the tenth in 0, and the eleventh repeats the first. A test that needs more
          // than ten different ids cannot use this.
          ctx.NewGuid = [this] { return "0000000000000000000000000000000" + std::to_string(++guids_ % 10); };
          ctx.CurrentStaff = [this] { return staff; };
          // The return type must be written out. Left to deduction, the lambda would return a copy
          // of lookup instead of a reference to the fixture's own object.
          ctx.Branch = [this]() -> const IBranchLookup& { return lookup; };
          return ctx;
        }()),
        previousTexts_(Globals::CurrentResource()) {
    // previousTexts_ has taken the old texts in the initialiser list by now, so they can be
    // replaced. Tests compare with these strings literally; "InMinutes" has a slot, so a delay of
    // 1 reads "in 1 min".
    Globals::SetCurrentResource(ResourceLoader::FromJson("en-US", R"({
      "FailedVerifyDisplaySetting": "Display settings missing",
      "FailedVerifySetting": "Settings missing",
      "FailedVerifyTip": "Tip settings missing",
      "FailedVerifyCompany": "Company missing",
      "CreditCard": "Card", "Sent": "Sent", "Hold": "On hold", "InMinutes": "in {0} min"})"));
    // Each toast is kept as its type number, a colon and its text, so one string comparison covers
    // both. The handler captures this and must not outlive the fixture.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      toasts.push_back(std::to_string(int(type)) + ":" + text.value_or("<none>"));
    });
  }
  // The destructor body runs before the members are destroyed, so the saved settings and texts are
  // still there to be put back, and the toast handler's target still exists while the state
  // manager is reset.
  ~BranchSettingsTest() override {
    StateManager::ResetForTests();
    ThemeColors::ResetForTests();
    Globals::SetTerminalSettings(previousSettings_);
    Globals::SetCurrentResource(previousTexts_);
  }

  std::vector<std::string> toasts;
  std::shared_ptr<Staff> staff;
  BranchOnly lookup;
  int language = 1;

 private:
  // This initialiser runs before the constructor body and before any test installs settings of its
  // own, so it holds what was in force beforehand.
  std::shared_ptr<TerminalSetting> previousSettings_ = Globals::TerminalSettings();
  int guids_ = 0;
  // Declared after the members its functions read, so it is built after them and destroyed before
  // them. Moved above guids_ or lookup, the context could still be active when those are gone.
  ScopedRecordContext scope_;
  std::shared_ptr<const ResourceLoader> previousTexts_;
};

// A reply with the four required settings and every list empty, minus the named members.
std::string ReplyWithout(const std::vector<std::string>& missing) {
  // A vector of pairs, not a map, so the members appear in the reply in the order written here.
  const std::vector<std::pair<std::string, std::string>> members = {
      {"Menus", "[]"},           {"Staffs", "[]"},          {"PosDisplaySetting", "{}"},
      {"PosOtherSetting", "{}"}, {"TipsSetting", "{}"},     {"Company", R"({"ID":"c1"})"},
      {"Branches", "[]"},        {"FloorSections", "[]"},   {"Certificate", "[]"}};
  std::string text = "{";
  for (const auto& [key, value] : members) {
    const bool drop = std::find(missing.begin(), missing.end(), key) != missing.end();
    // The text starts as "{", so a size above 1 means a member has been written and a comma is
    // due. Dropped members are written too, as null, so the commas stay right for any choice of
    // missing names.
    if (text.size() > 1) text += ",";
    text += "\"" + key + "\":" + (drop ? "null" : value);  // a null member counts as missing
  }
  return text + "}";
}

}  // namespace

// The checks have a fixed order: display settings, other settings, tips, company. With the last
// three missing, the toast is "Settings missing"; with all four missing, it is "Display settings
// missing".
TEST_F(BranchSettingsTest, IsValidReportsOnlyTheFirstMissingSetting) {
  struct Case {
    std::vector<std::string> missing;
    const char* toast;  // nullptr: valid
  } cases[] = {
      {{}, nullptr},
      {{"PosDisplaySetting"}, "Display settings missing"},
      {{"PosDisplaySetting", "Company"}, "Display settings missing"},
      {{"PosOtherSetting", "TipsSetting", "Company"}, "Settings missing"},
      {{"TipsSetting", "Company"}, "Tip settings missing"},
      {{"Company"}, "Company missing"},
      {{"PosDisplaySetting", "PosOtherSetting", "TipsSetting", "Company"}, "Display settings missing"},
  };
  for (const auto& c : cases) {
    // All cases share one fixture, so toasts left by the case before would otherwise be counted
    // again.
    toasts.clear();
    const auto data = Deserialize<LocalInitData>(ReplyWithout(c.missing));
    SCOPED_TRACE(c.toast ? c.toast : "valid");
    EXPECT_EQ(data.IsValid(), c.toast == nullptr);
    if (c.toast) {
      // Comparing the whole vector also proves that the check stops at the first gap: a second
      // toast would make it longer and fail the test.
      EXPECT_EQ(toasts, std::vector<std::string>{"2:" + std::string(c.toast)});  // one error toast
    } else {
      EXPECT_TRUE(toasts.empty());
    }
  }
}

// Covers the difference between a missing key and an empty list. A missing key leaves the member
// as the constructor set it, which is an empty list for some members and no value for others.
TEST_F(BranchSettingsTest, EmptyReplyKeepsTheConstructorsValues) {
  const auto data = Deserialize<LocalInitData>("{}");
  EXPECT_TRUE(data.Menus.empty());
  EXPECT_TRUE(data.FloorSections.empty());
  EXPECT_TRUE(data.Certificate.empty());
  // Lists that the reply may leave out stay none, so the cache can tell "absent" from "empty".
  EXPECT_FALSE(data.SpecialRequestPrefixes.has_value());
  EXPECT_FALSE(data.StaffTypes.has_value());
  EXPECT_FALSE(data.PosHomeSetting.has_value());
  EXPECT_FALSE(data.ShiftSlots.has_value());
  ASSERT_TRUE(data.PosDeliverySetting);  // made by the constructor
  EXPECT_FALSE(data.PosDisplaySetting);
  EXPECT_FALSE(data.IsRewardCompany);

  // The same kind of member, now sent as an empty list: the optional has a value and that value is
  // empty.
  const auto withEmpty = Deserialize<LocalInitData>(R"({"StaffTypes":[],"ShiftSlots":[]})");
  ASSERT_TRUE(withEmpty.StaffTypes.has_value());
  EXPECT_TRUE(withEmpty.StaffTypes->empty());
  EXPECT_TRUE(withEmpty.ShiftSlots.has_value());
}

TEST_F(BranchSettingsTest, TipsSettingUsesItsFiveRenamedKeys) {
  const auto tips = Deserialize<std::shared_ptr<TipsSetting>>(R"({
    "PaymentAdjustmentType": 1, "CCSurchargeDisplayName": "Card fee", "CCSurchargeValue": 3.50,
    "CCSurchargeFlag": 2, "CashDiscountValue": 1.25, "CashDiscountFlag": 1, "GratutityCondition": 6,
    "Tip1Perc": 15})");
  EXPECT_EQ(tips->PaymentAdjustmentMode, 1);
  EXPECT_EQ(tips->CreditCardSurchargeName, "Card fee");
  // Comparing the text and not the number also checks the scale: 3.50 has to keep its trailing
  // zero.
  EXPECT_EQ(tips->CreditCardSurchargeValue.ToString(), "3.50");
  EXPECT_EQ(tips->CreditCardSurchargeType, 2);
  EXPECT_EQ(tips->CashDiscountValue.ToString(), "1.25");
  EXPECT_EQ(tips->CashDiscountType, 1);
  // The key is spelt exactly like the member, unusual spelling included; correcting one without
  // the other would leave the value unread.
  EXPECT_EQ(tips->GratutityCondition, 6);
  EXPECT_FALSE(tips->ServiceChargeCondition.has_value());

  // The member names themselves are not keys.
  const auto ignored = Deserialize<std::shared_ptr<TipsSetting>>(
      R"({"PaymentAdjustmentMode": 1, "CreditCardSurchargeValue": 3, "CashDiscountType": 1})");
  // An unknown key is passed over without an error, so the members keep their starting values of
  // zero.
  EXPECT_EQ(ignored->PaymentAdjustmentMode, 0);
  EXPECT_TRUE(ignored->CreditCardSurchargeValue.IsZero());
  EXPECT_EQ(ignored->CashDiscountType, 0);

  // Writing has to use the same renamed keys as reading, otherwise a record would not survive
  // being saved and read back.
  const auto text = Serialize(*tips, Style::Shared);
  for (const char* key : {"\"PaymentAdjustmentType\":1", "\"CCSurchargeDisplayName\":\"Card fee\"",
                          "\"CCSurchargeValue\":3.50", "\"CCSurchargeFlag\":2", "\"CashDiscountFlag\":1"}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
  EXPECT_EQ(text.find("PaymentAdjustmentMode"), std::string::npos);
}

// The length is that of the number written in decimal, sign included: 0 gives 1, -5 gives 2 and
// 2147483647 gives 10.
TEST_F(BranchSettingsTest, OrderNumbersSetsItsLength) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {7, 1}, {1234, 4}, {-5, 2}, {2147483647, 10}};
  for (const auto& [value, length] : cases) {
    PosDisplaySetting s;
    s.SetOrderNumbers(value);
    EXPECT_EQ(s.OrderNumbers(), value);
    EXPECT_EQ(s.OrderNumLength, length) << value;
  }
  // Reading goes through the setter.
  EXPECT_EQ(Deserialize<std::shared_ptr<PosDisplaySetting>>(R"({"OrderNumbers":100234})")->OrderNumLength, 6);
}

// Pairs each column with the method that asks for it and tries every pairing, so two methods wired
// to the same column would show up.
TEST_F(BranchSettingsTest, ColumnTestsMatchOrderTypeWordAndColumnExactly) {
  using Test = bool (PosDisplaySetting::*)(const OptString&) const;
  const std::pair<DisplaySetting, Test> columns[] = {
      {DisplaySetting::SeqNum, &PosDisplaySetting::ShowSeqNum},
      {DisplaySetting::Name, &PosDisplaySetting::ShowCustName},
      {DisplaySetting::Price, &PosDisplaySetting::ShowAmount},
      {DisplaySetting::Phone, &PosDisplaySetting::ShowCustPhone},
      {DisplaySetting::Address, &PosDisplaySetting::ShowAddress},
      {DisplaySetting::ChickInTime, &PosDisplaySetting::ShowChickInTime},
      {DisplaySetting::Cashier, &PosDisplaySetting::ShowCashier},
      {DisplaySetting::TableName, &PosDisplaySetting::ShowTableName},
      {DisplaySetting::DeliveryPlatform, &PosDisplaySetting::ShowPlatform},
  };
  // Builds settings that turn on a single column, then asks all nine methods about it. The entry
  // for 42 is there to catch a lookup that treats an unknown order type as equal to a missing
  // order type word.
  for (const auto& [column, _] : columns) {
    // One entry for "to go" with this column, and one with a number that names no order type.
    const auto s = Deserialize<std::shared_ptr<PosDisplaySetting>>(
        R"({"OrderDetailDisplayFormats":[{"OrderTypeId":3,"OrderDetailDisplayFormatId":)" +
        std::to_string(int(column)) + R"(},{"OrderTypeId":42,"OrderDetailDisplayFormatId":)" +
        std::to_string(int(column)) + "}]}");
    for (const auto& [other, test] : columns) {
      // True only where the method asked belongs to the column that was turned on; the other eight
      // answers must be false.
      EXPECT_EQ((*s.*test)(OptString("to go")), other == column) << int(column) << " asked " << int(other);
      EXPECT_FALSE((*s.*test)(OptString("stay")));
      EXPECT_FALSE((*s.*test)(std::nullopt));
    }
  }
  // Order type words are compared as they stand, with no trimming and no change of case, so "Stay"
  // and " stay" both miss an entry that "stay" finds.
  PosDisplaySetting cashier;
  cashier.OrderDetailDisplayFormats.push_back(std::make_shared<MapperBranch_OrderDetailDisplayFormat>());
  cashier.OrderDetailDisplayFormats[0]->OrderTypeId = OrderType::Stay;
  cashier.OrderDetailDisplayFormats[0]->OrderDetailDisplayFormatId = DisplaySetting::Cashier;
  EXPECT_TRUE(cashier.ShowCashier(OptString("stay")));
  EXPECT_FALSE(cashier.ShowCashier(OptString("Stay")));
  EXPECT_FALSE(cashier.ShowCashier(OptString(" stay")));
  EXPECT_FALSE(PosDisplaySetting().ShowCashier(OptString("stay")));
}

// The expected heights fit 46 plus the font size plus 10 for each column after the first, counted
// for the order type with the most columns. In the first case type 3 has two columns and type 5
// has one, giving 46 + 2 + 10 = 58; the three entries are not added together.
TEST_F(BranchSettingsTest, MinHeightFollowsTheWidestOrderType) {
  PosDisplaySetting fresh;
  EXPECT_EQ(fresh.DisplayFontSize, 2.0);
  EXPECT_EQ(fresh.MinHeightRequired, 10.0);  // until calculated
  // With no formats at all the result is 48, the same as for a single column at this font size.
  fresh.CalculateMinHeightRequired();
  EXPECT_EQ(fresh.MinHeightRequired, 48.0);

  struct Case {
    const char* formats;
    double fontSize;
    double expected;
  } cases[] = {
      {R"([{"OrderTypeId":3,"OrderDetailDisplayFormatId":1},{"OrderTypeId":3,"OrderDetailDisplayFormatId":2},
           {"OrderTypeId":5,"OrderDetailDisplayFormatId":1}])", 2.0, 58.0},
      {R"([{"OrderTypeId":1,"OrderDetailDisplayFormatId":1},{"OrderTypeId":1,"OrderDetailDisplayFormatId":2},
           {"OrderTypeId":1,"OrderDetailDisplayFormatId":3},{"OrderTypeId":2,"OrderDetailDisplayFormatId":1}])",
       2.0, 68.0},
      {R"([{"OrderTypeId":4,"OrderDetailDisplayFormatId":7}])", 4.5, 50.5},
  };
  for (const auto& c : cases) {
    // std::to_string writes six decimals, so 4.5 goes in as 4.500000. The font sizes used here
    // survive that exactly; one with more decimals would be rounded.
    auto s = Deserialize<std::shared_ptr<PosDisplaySetting>>(
        std::string(R"({"DisplayFontSize":)") + std::to_string(c.fontSize) + R"(,"OrderDetailDisplayFormats":)" +
        c.formats + "}");
    s->CalculateMinHeightRequired();
    EXPECT_DOUBLE_EQ(s->MinHeightRequired, c.expected);
  }
}

TEST_F(BranchSettingsTest, HomeButtonColourIsWorkedOutOnceWithThePrimaryColourForTheDefault) {
  EXPECT_TRUE(PosHomeSetting().IsVisible);
  EXPECT_FALSE(PosHomeSetting(false).IsVisible);

  // Chosen to differ from #6CBEBF, so a button that parsed the default text instead of taking the
  // theme's colour would fail.
  const Color themed{255, 1, 2, 3};
  ThemeColors::SetPrimaryBrush(themed);
  // Three digits are doubled and made opaque, so 1a2 becomes 11, AA, 22 with alpha 255. With eight
  // digits the first pair is the alpha, here 0x80.
  struct Case {
    OptString color;
    Color expected;
  } cases[] = {
      {"#6CBEBF", themed},
      {std::nullopt, themed},
      {"", themed},
      {"#1a2", Color{255, 0x11, 0xAA, 0x22}},
      {"#806CBEBF", Color{0x80, 0x6C, 0xBE, 0xBF}},
      {"#6cbebf", Color{255, 0x6C, 0xBE, 0xBF}},  // only the exact default text means the theme
  };
  for (const auto& c : cases) {
    // A new button for each case, because a button keeps the first colour it works out.
    PosHomeSetting button;
    button.Color = c.color;
    EXPECT_EQ(button.ColorBrush(), c.expected) << c.color.value_or("<none>");
  }
  // The first call has to come before the theme changes: it fixes the colour, and the second call
  // must not pick up the new primary colour.
  PosHomeSetting button;
  button.Color = "#6CBEBF";
  EXPECT_EQ(button.GetColorBrush(), themed);
  ThemeColors::SetPrimaryBrush(Color{255, 9, 9, 9});
  EXPECT_EQ(button.GetColorBrush(), themed);  // kept from the first call
}

// A number without an enumerator, such as 42, becomes its own digits instead of an empty name.
// Building from a text keeps that text as the name and leaves the ID at None.
TEST_F(BranchSettingsTest, PaymentTypeNamesItsEnumerator) {
  EXPECT_EQ(PaymentType(PaymentTypeID::CreditCard).Name, "CreditCard");
  EXPECT_EQ(PaymentType(PaymentTypeID::HouseAccount).Name, "HouseAccount");
  EXPECT_EQ(PaymentType(PaymentTypeID::Deposit).Name, "Deposit");
  EXPECT_EQ(PaymentType(static_cast<PaymentTypeID>(42)).Name, "42");
  const PaymentType custom(OptString("Delivery Tablet"));
  EXPECT_EQ(custom.Name, "Delivery Tablet");
  EXPECT_EQ(custom.ID, PaymentTypeID::None);
  const Company fallback(OptString("Sample Company"), 0);
  EXPECT_EQ(fallback.CompanyName, "Sample Company");
  EXPECT_FALSE(fallback.ID.has_value());
}

// The constructor asks the context for id, time, branch, company and staff name, so the branch and
// staff have to be in place before the record is built.
TEST_F(BranchSettingsTest, InvoicePaymentStartsWithTheContextsValues) {
  lookup.branch = std::make_shared<Branch>();
  lookup.branch->ID = "b-1";
  lookup.branch->CompanyID = "c-1";
  staff = std::make_shared<Staff>();
  staff->NickName = "Jordan";

  MapperInvoice_PaymentType p;
  // Ends in 1 only because this record is the first to draw an id in the test; another record
  // built above it that takes an id would shift the number.
  EXPECT_EQ(p.ID, "00000000000000000000000000000001");
  EXPECT_EQ(p.InvoiceTime, DateTime(2024, 3, 9, 18, 30, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(p.BranchID, "b-1");
  EXPECT_EQ(p.CompanyID, "c-1");
  EXPECT_EQ(p.StaffName, "Jordan");

  // The reader starts from the constructor; the reply's values replace it.
  const auto read = Deserialize<std::shared_ptr<MapperInvoice_PaymentType>>(
      R"({"ID":"server-id","StaffName":"Sam","PaidAmount":12.50,"CertificatePOS":{"ID":3,"Amt":25}})");
  EXPECT_EQ(read->ID, "server-id");
  EXPECT_EQ(read->StaffName, "Sam");
  // The reply has no BranchID, so the value from the context stays.
  EXPECT_EQ(read->BranchID, "b-1");
  EXPECT_EQ(read->PaidAmount().ToString(), "12.50");
  ASSERT_TRUE(read->CertificatePOS);
  EXPECT_EQ(read->CertificatePOS->ID, 3);

  // With nobody signed in and no branch, the constructor must cope with null pointers and leave
  // the three optionals without a value.
  staff.reset();
  lookup.branch.reset();
  MapperInvoice_PaymentType nobody;
  EXPECT_FALSE(nobody.StaffName.has_value());
  EXPECT_FALSE(nobody.BranchID.has_value());
  EXPECT_FALSE(nobody.CompanyID.has_value());
}

TEST_F(BranchSettingsTest, InvoicePaymentName) {
  // The label is looked up and not written out, so the cases do not depend on its wording. The
  // assertion that follows matters because value_or would otherwise turn a missing name into an
  // empty string and weaken the credit cases.
  const std::string card = Globals::GetPaymentTypeName(OptString("credit")).value_or("");
  ASSERT_FALSE(card.empty());
  // A third party account shows only its note. A credit payment adds one detail to the label:
  // normally the note, or the card number when the note is empty. For "Online Order" a reference
  // number takes the note's place, so "R1" is shown; without one the note itself appears. Cash
  // ignores its note, and citcon has a fixed name.
  struct Case {
    OptString type, note, cardNumber, reference;
    std::string expected;
  } cases[] = {
      {"third party account", "Delivery Tablet", "4111", "R1", "Delivery Tablet"},
      {"third party account", std::nullopt, std::nullopt, std::nullopt, ""},
      {"credit", "Online Order", "4111", "R1", card + " - R1"},
      {"credit", "QR Order", std::nullopt, "", card + " - QR Order"},
      {"credit", "Online Order", std::nullopt, std::nullopt, card + " - Online Order"},
      {"credit", "", "1234", "R1", card + " - 1234"},
      {"credit", "Terminal 2", "1234", "R1", card + " - Terminal 2"},
      {"credit", std::nullopt, "", std::nullopt, card},
      {"citcon", "anything", std::nullopt, std::nullopt, "Citcon"},
      {"cash", "note", std::nullopt, std::nullopt, Globals::GetPaymentTypeName(OptString("cash")).value_or("")},
  };
  for (const auto& c : cases) {
    MapperInvoice_PaymentType p;
    p.PaymentType = c.type;
    p.PaymentTypeNote = c.note;
    p.CardNumber = c.cardNumber;
    p.POSReferenceNumber = c.reference;
    EXPECT_EQ(p.PaymentName(), c.expected) << c.type.value_or("") << "/" << c.note.value_or("<none>");
  }
}

// The first argument is the order amount and the second is the base for a coupon rate. The result
// is the smaller of order amount and paid amount.
TEST_F(BranchSettingsTest, UpdatePaymentWorksOutCouponsAndReturnsTheSmallerAmount) {
  MapperInvoice_PaymentType rate;
  rate.PaymentType = "coupon";
  rate.IsCouponRate = true;
  rate.CouponAmt = Decimal::Parse("0.15");
  std::vector<std::string> changed;
  // Subscribed after the setup, so the list holds only what UpdatePayment raises: one notice for
  // PaidAmount and none for OrderAmount.
  rate.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { changed.emplace_back(n); });
  // 0.15 of 50 is 7.50, which is below the order amount of 30 and therefore returned.
  EXPECT_EQ(rate.UpdatePayment(Decimal(30), Decimal(50)).ToString(), "7.50");
  EXPECT_EQ(rate.PaidAmount().ToString(), "7.50");
  EXPECT_EQ(rate.OrderAmount, Decimal(30));
  EXPECT_EQ(changed, std::vector<std::string>{"PaidAmount"});

  MapperInvoice_PaymentType odd;  // rounded to cents, halves away from zero
  odd.PaymentType = "coupon";
  odd.IsCouponRate = true;
  odd.CouponAmt = Decimal::Parse("0.125");
  // 0.125 of 10.20 is 1.275, exactly half a cent above 1.27, and becomes 1.28.
  EXPECT_EQ(odd.UpdatePayment(Decimal(100), Decimal::Parse("10.20")).ToString(), "1.28");

  // Without the rate flag CouponAmt is the amount itself: 40 is stored as paid whatever the second
  // argument, and the smaller 30 is returned.
  MapperInvoice_PaymentType fixedCoupon;
  fixedCoupon.PaymentType = "coupon";
  fixedCoupon.CouponAmt = Decimal(40);
  EXPECT_EQ(fixedCoupon.UpdatePayment(Decimal(30), Decimal(50)), Decimal(30));  // the order amount is smaller
  EXPECT_EQ(fixedCoupon.PaidAmount(), Decimal(40));

  MapperInvoice_PaymentType voided;
  voided.PaymentType = "cash";
  voided.IsVoided = true;
  voided.OrderAmount = Decimal(12);
  voided.SetPaidAmount(Decimal(20));
  // The arguments are ignored here: the result is the smaller of the stored 12 and 20.
  EXPECT_EQ(voided.UpdatePayment(Decimal(30), Decimal(50)), Decimal(12));
  EXPECT_EQ(voided.OrderAmount, Decimal(12));  // a voided or deposit payment keeps its order amount
  EXPECT_EQ(voided.PaidAmount(), Decimal(20));

  MapperInvoice_PaymentType deposit;
  deposit.PaymentType = "cash";
  deposit.IsDeposit = true;
  deposit.OrderAmount = Decimal(5);
  deposit.SetPaidAmount(Decimal(8));
  // The smaller of the stored 5 and 8; the 30 passed in does not replace the deposit's order
  // amount.
  EXPECT_EQ(deposit.UpdatePayment(Decimal(30), Decimal(50)), Decimal(5));
}

TEST_F(BranchSettingsTest, SurchargeDiscountSettingLabels) {
  struct Case {
    const char* json;
    std::string expected;
  } cases[] = {
      {R"({"Name":"  Happy Hour ","Rate":10,"RateType":1})", "Happy Hour (10%)"},
      {R"({"Name":"Odd","Rate":2.345,"RateType":1})", "Odd (2.35%)"},
      {R"({"Name":"Party","Rate":18.00,"RateType":1})", "Party (18.00%)"},
      {R"({"Name":"Five off","Rate":5,"RateType":2})", "Five off ($5.00)"},
      {R"({"Rate":1.005,"RateType":2})", " ($1.01)"},
  };
  // The name is trimmed before the brackets are added; a missing name leaves just the space in
  // front of them.
  for (const auto& c : cases) {
    EXPECT_EQ(Deserialize<std::shared_ptr<SurchargeDiscountSetting>>(c.json)->FormattedName(), c.expected) << c.json;
  }
  // Both owner keys are spelt with a lower-case d.
  const auto s = Deserialize<std::shared_ptr<SurchargeDiscountSetting>>(
      R"({"CompanyId":"c","BranchId":"b","OrderTypes":[{"DiscountSettingId":"x","OrderTypeId":5}]})");
  EXPECT_EQ(s->CompanyId, "c");
  EXPECT_EQ(s->BranchId, "b");
  ASSERT_EQ(s->OrderTypes.size(), 1u);
  EXPECT_EQ(s->OrderTypes[0]->OrderTypeId, 5);
}

TEST_F(BranchSettingsTest, CloseOutReportSettingCarriesEverySection) {
  const auto s = Deserialize<std::shared_ptr<CloseOutReportSetting>>(
      R"({"ID":"co","ShowHeader":true,"DineInBreakdown":true,"Review":true,"TaxInfo":false})");
  EXPECT_TRUE(s->ShowHeader);
  EXPECT_TRUE(s->DineInBreakdown);
  EXPECT_TRUE(s->Review);
  // Sales is not in the reply, so it stays false, as does a section sent as false.
  EXPECT_FALSE(s->Sales);
  const auto text = Serialize(*s, Style::Shared);
  // rfind with position 0 matches only at the very start, so this checks that the text begins with
  // these members in this order. Sections that are off are written as false and not left out.
  EXPECT_EQ(text.rfind(R"({"ID":"co","ShowHeader":true,"ShowTimeOfActions":false,)", 0), 0u) << text;
  // The closing brace in the pattern pins Review as the last member written.
  EXPECT_NE(text.find(R"("AverageSales":false,"Review":true})"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Display records of the order page built from the reference data.

namespace {
// Language 1 gets the first name and language 2 the second. The arguments are pasted into the JSON
// unescaped, so they must not contain quotes or backslashes.
std::shared_ptr<MenuItem> NamedItem(int id, const char* en, const char* other, const char* color) {
  return json::Deserialize<std::shared_ptr<MenuItem>>(std::string(R"({"ID":)") + std::to_string(id) +
                                                      R"(,"ColorCode":")" + color + R"(","NameList":[)" +
                                                      R"({"LanguageID":1,"LocalName":")" + en + R"("},)" +
                                                      R"({"LanguageID":2,"LocalName":")" + other + R"("}]})");
}
}  // namespace

TEST_F(BranchSettingsTest, MenuTilesTakeTheCachedItemAndThePrices) {
  lookup.items[7] = NamedItem(7, "Fried Rice", "炒飯", "#102030");
  // The test keeps this pointer so that it can switch ShowMenuImages later, after the settings
  // have been installed.
  auto settings = std::make_shared<TerminalSetting>();
  Globals::SetTerminalSettings(settings);

  // The dearer price comes first in the reply, and DefaultPrice is 9, which must not appear
  // because Multiprice is set.
  const auto multi = json::Deserialize<std::shared_ptr<MenuBookItem>>(
      R"({"MenuItemID":7,"DefaultPrice":9,"Multiprice":true,"Prices":[{"VariantID":2,"Price":4.5,"IsActived":true},
          {"VariantID":1,"Price":3,"IsActived":true}]})");
  const MenuBookItemEntity tile(*multi, lookup);
  EXPECT_EQ(tile.ItemID, 7);
  EXPECT_EQ(tile.PriceString, "$3.00|$4.50");  // the book item's prices, cheapest first
  EXPECT_EQ(tile.Color, (Color{255, 0x10, 0x20, 0x30}));
  EXPECT_EQ(tile.GetName(), "Fried Rice");
  EXPECT_EQ(tile.ShortName, "FR");  // no picture while pictures are shown: initials
  // The tile was built while the language was 1, so this proves that the name is looked up on each
  // call and not fixed when the tile is made.
  language = 2;
  EXPECT_EQ(tile.Name(), "炒飯");
  language = 1;

  const auto single = json::Deserialize<std::shared_ptr<MenuBookItem>>(R"({"MenuItemID":7,"DefaultPrice":5})");
  // With pictures switched off the tile needs neither a picture nor initials to stand in for one.
  settings->ShowMenuImages = false;
  const MenuBookItemEntity plain(*single, lookup);
  EXPECT_EQ(plain.PriceString, "$5.00");
  EXPECT_FALSE(plain.ShortName.has_value());
  EXPECT_FALSE(plain.ShowImage());
  EXPECT_TRUE(plain.ShowImageOrPrice());

  // Changes the item held by the lookup, not the book item: a tile built afterwards takes its
  // picture from there, and initials are no longer needed.
  lookup.items[7]->DisplayImage = "dumplings.png";
  settings->ShowMenuImages = true;
  const MenuBookItemEntity pictured(*single, lookup);
  EXPECT_EQ(pictured.Image, "dumplings.png");
  EXPECT_FALSE(pictured.ShortName.has_value());

  ThemeColors::SetSecondaryBrush(Color{255, 1, 1, 1});
  const auto unknown = json::Deserialize<std::shared_ptr<MenuBookItem>>(R"({"MenuItemID":99})");
  const MenuBookItemEntity missing(*unknown, lookup);
  EXPECT_EQ(missing.GetName(), "Unknown Item");
  EXPECT_EQ(missing.Color, (Color{255, 1, 1, 1}));  // no colour: the theme's secondary colour
}

TEST_F(BranchSettingsTest, CategoryTabIconsAreUnescapedCodes) {
  // The first four characters are read as one hexadecimal code and anything after them is kept as
  // text, so "00411" gives "A" followed by "1". Too few digits, other letters, or D800, which is
  // half of a surrogate pair and no character by itself, give an empty string.
  const std::pair<OptString, std::string> cases[] = {
      {"E8C8", "\xEE\xA3\x88"}, {"0041", "A"},    {"00411", "A1"}, {"00e9", "\xC3\xA9"},
      {"41", ""},               {"zz12", ""},     {"D800", ""},    {std::nullopt, ""},
  };
  for (const auto& [code, glyph] : cases) EXPECT_EQ(MenuCategoryEntity::UnescapeIcon(code), glyph) << code.value_or("");
  const auto category = json::Deserialize<std::shared_ptr<MenuCategory>>(
      R"({"ID":4,"ColorCode":"#abc","Unicode":"E8C8","NameList":[{"LanguageID":1,"LocalName":"Noodles"}]})");
  // Installed before the tab is built, so that the icon and wrapping answers rest on default
  // settings and not on those of another test.
  Globals::SetTerminalSettings(std::make_shared<TerminalSetting>());
  const MenuCategoryEntity tab(*category);
  EXPECT_EQ(tab.CategoryID, 4);
  EXPECT_EQ(tab.Name(), "Noodles");
  EXPECT_EQ(tab.Color, (Color{255, 0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(tab.IconUnicode, "\xEE\xA3\x88");
  EXPECT_TRUE(tab.ShowIcons());
  EXPECT_FALSE(tab.TextWrapping());
}

TEST_F(BranchSettingsTest, DelaySendRowsFollowTheirLine) {
  // Must equal the fixture's pinned clock, since the rows measure their delay from that.
  const DateTime now(2024, 3, 9, 18, 30, 0, 0, DateTimeKind::Local);
  auto line = [&](const char* status, std::optional<DateTime> sendTime) {
    OrderDetails d;
    d.ID = "l1";
    d.Quantity = 2;
    d.SendStatus = status;
    d.SendTime = sendTime;
    return d;
  };
  // Delays are whole minutes with the fraction cut off towards zero: 90 seconds give 1, -30 give 0
  // and -150 give -2. Anything below one minute reads "<1". For a held or sent line the send time
  // is ignored, so 600 seconds give no delay.
  struct Case {
    const char* status;
    std::optional<DateTime> sendTime;
    std::optional<int32_t> delay;
    bool hold;
    std::string text;
  } cases[] = {
      {"new", now.AddSeconds(90), 1, false, "in 1 min"},
      {"new", now.AddSeconds(-30), 0, false, "in <1 min"},
      {"new", now.AddSeconds(-150), -2, false, "in <1 min"},
      {"new", std::nullopt, std::nullopt, false, ""},
      {"hold", now.AddSeconds(600), std::nullopt, true, "On hold"},
      {"sent", now.AddSeconds(600), std::nullopt, false, "Sent"},
  };
  for (const auto& c : cases) {
    const auto d = line(c.status, c.sendTime);
    const DelaySendItem row(d);
    EXPECT_EQ(row.ID, "l1");
    EXPECT_EQ(row.Quantity, 2);
    EXPECT_EQ(row.Name, d.DetailName());
    EXPECT_EQ(row.DelayTime, c.delay) << c.status;
    EXPECT_EQ(row.Hold, c.hold);
    EXPECT_EQ(row.DelayString(), c.text);
  }
}

TEST_F(BranchSettingsTest, DelaySendActionsOnlyChangeUnsentRows) {
  std::vector<std::string> seen;
  auto watch = [&](DelaySendItem& row) {
    row.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  };
  DelaySendItem fresh;
  fresh.SendStatus = "new";
  watch(fresh);
  fresh.SetNewSendTime(500);
  // 500 is cut to the upper limit of 180 minutes.
  EXPECT_EQ(fresh.DelayTime, 180);
  EXPECT_TRUE(fresh.Modified);
  fresh.Reset();
  EXPECT_FALSE(fresh.DelayTime.has_value());
  EXPECT_EQ(fresh.DelayString(), "");
  fresh.SetHold();
  EXPECT_TRUE(fresh.Hold);
  // One notice for each of the three calls, and always for the text shown, since DelayString is
  // what a change of delay or hold affects.
  EXPECT_EQ(seen, (std::vector<std::string>{"DelayString", "DelayString", "DelayString"}));

  // A sent row ignores all three actions: no field changes and no notice goes out.
  seen.clear();
  DelaySendItem sent;
  sent.SendStatus = "sent";
  watch(sent);
  sent.SetHold();
  sent.SetNewSendTime(5);
  sent.Reset();
  EXPECT_FALSE(sent.Hold);
  EXPECT_FALSE(sent.Modified);
  EXPECT_TRUE(seen.empty());

  // Holding a row that is already on hold still clears its delay but does not count as a
  // modification.
  DelaySendItem held;
  held.SendStatus = "hold";
  held.DelayTime = 12;
  held.SetHold();
  EXPECT_FALSE(held.DelayTime.has_value());
  EXPECT_FALSE(held.Modified);  // a held row keeps its mark
  // A held row does accept a new send time, and its text then shows the delay and no longer "On
  // hold".
  held.SetNewSendTime(-3);
  EXPECT_EQ(held.DelayString(), "in <1 min");

  // The value is passed as a std::string on purpose: any_cast needs the exact stored type, and a
  // bare literal would be stored as a const char pointer.
  CheckBoxItemEntity box(OptString("Dine in"), std::string("stay"), true);
  int changes = 0;
  box.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view) { ++changes; });
  box.SetIsChecked(false);
  box.SetIsChecked(true);
  box.SetIsChecked(true);
  // Three calls, false, true and true again, may raise only one notice between them.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(std::any_cast<std::string>(box.Value), "stay");
}
