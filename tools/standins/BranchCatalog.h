#pragma once
// The branch's reference data as the order-server stand-in serves it at "api/data", and the
// few prices and rates it computes orders with, read straight from that JSON.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standins/Money.h"

namespace velk::standins {

// The demo's vouchers, one set for every stand-in: the cloud lists them and the order server
// takes them as payments, each worth its face value.
struct DemoVoucher {
  const char* Number;
  Cents Amount;
};
inline constexpr DemoVoucher DemoVouchers[] = {{"V-100", 500}, {"V-200", 1000}};

class BranchCatalog {
 public:
  struct ComboChoice {
    Cents Price = 0;
    std::map<int, Cents> VariantPrices;
  };
  struct Item {
    int ID = 0;
    Cents Price = 0;
    bool IsOpenItem = false;
    bool UseScale = false;
    std::map<int, Cents> VariantPrices;
    // combo section id -> menu item id -> choice
    std::map<std::string, std::map<int, ComboChoice>> ComboSections;
  };
  struct Modifier {
    int GroupID = 0;
    Cents Price = 0;
  };

  // Throws std::invalid_argument when the text is not a JSON object.
  explicit BranchCatalog(std::string branchJson);

  // The demo branch: the file named by VELKPOS_DEMO_BRANCH, else demo/branch.json beside the
  // stand-in sources, else a small built-in branch.
  static std::string DemoBranchText();
  // The small built-in branch (stable prices for tests): items 1 (12.50, variants 1: 10.00 and
  // 2: 14.00, modifiers 101: 1.50 and 102: 0.00), 2 (5.00), 3 (a combo at 9.99 with section
  // "S1": item 2 at 0.00 or item 4 at 1.00), 4 (2.50), 5 (an open item); special request
  // 201 (0.50); tax 8.25 %.
  static const std::string& StubBranchText();

  const std::string& Text() const { return text_; }
  std::optional<Item> FindItem(int id) const;
  // The items sold as they stand (no open price, scale, combo or variant), by id.
  std::vector<int> PlainItemIDs() const;
  std::optional<Modifier> FindModifier(int id) const;
  std::optional<Cents> FindSpecialRequest(int id) const;
  // The service tax in thousandths of a per cent (8.875 % is 8875).
  int64_t TaxRate() const { return taxRate_; }
  static constexpr int64_t TaxRatePer = 100'000;
  const std::string& CompanyID() const { return companyID_; }
  // The branch data's "FloorSections", "Staffs" or "ShiftSlots" list as it stands (an empty
  // list when the data lacks it).
  const Json& List(const std::string& key) const;
  const std::string& BranchID() const { return branchID_; }
  // The branch's cash discount (tips settings in cash-discount mode): a fixed amount in cents,
  // or a percentage of the subtotal in basis points; none outside that mode.
  struct CashDiscountRule {
    bool Fixed = false;
    int64_t Value = 0;
  };
  const std::optional<CashDiscountRule>& CashDiscount() const { return cashDiscount_; }

 private:
  std::string text_;
  std::map<int, Item> items_;
  std::map<int, Modifier> modifiers_;
  std::map<int, Cents> specialRequests_;
  int64_t taxRate_ = 0;
  std::string companyID_;
  std::string branchID_;
  std::map<std::string, Json> lists_;
  std::optional<CashDiscountRule> cashDiscount_;
};

}  // namespace velk::standins
