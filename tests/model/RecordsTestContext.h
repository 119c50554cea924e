/*
 * Tests get repeatable records by holding one PinnedRecords for the length of a test. Its
 * constructor replaces the clock, identifier source, staff member, terminal name and branch lookup
 * in the record context and installs a small en-US text table as the current resource. The
 * replacements read the struct's own fields when they are called, so a test can change a field
 * midway and later reads see the new value. The destructor puts the earlier resource back.
 */
#pragma once
// A pinned record context for the stored-value, customer, card and report record tests: a fixed
// clock, numbered identifiers, a settable staff member and terminal name, one loaded branch
// and company, and a small translation table.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/Menu.h"
#include "model/RecordContext.h"
#include "model/Staff.h"

namespace velk::test {

// One branch of one company; every other lookup knows nothing.
class OneBranch : public IBranchLookup {
 public:
  std::shared_ptr<Branch> branch;
  std::shared_ptr<Company> company;

  std::shared_ptr<Branch> BranchDetails() const override { return branch; }
  std::shared_ptr<Company> CompanyDetails() const override { return company; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }
  // Unlike the null lookups around it, this one answers every number with a new default MenuItem,
  // so a caller never meets null here.
  std::shared_ptr<MenuItem> GetMenuItem(int) const override { return std::make_shared<MenuItem>(); }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  std::optional<std::string> GetVariantName(std::optional<int>, bool) const override { return std::nullopt; }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override { return nullptr; }
};

// The n-th identifier of a pinned context: 32 lower-case hexadecimal digits.
inline std::string NumberedGuid(int n) {
  // Room for 32 digits and the terminating zero. NumberedGuid(10) gives thirty-one zeros followed
  // by "a".
  char text[33];
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

struct PinnedRecords {
  DateTime now{2024, 5, 1, 13, 5, 0, 0, DateTimeKind::Local};
  std::shared_ptr<Staff> staff;  // null: nobody signed in
  std::optional<std::string> terminalName = std::string("Front Register");
  OneBranch lookup;
  int guids = 0;

  PinnedRecords()
      : scope_([this] {
          // Sources that are not replaced below keep what RecordContext::Live() supplies.
          auto ctx = RecordContext::Live();
          ctx.Now = [this] { return now; };
          // The counter rises before use, so the first identifier ends in 1 and guids equals the
          // number handed out so far.
          ctx.NewGuid = [this] { return NumberedGuid(++guids); };
          ctx.CurrentStaff = [this] { return staff; };
          ctx.TerminalName = [this] { return terminalName; };
          ctx.Branch = [this]() -> const IBranchLookup& { return lookup; };
          return ctx;
        }()),
        previousResource_(Globals::CurrentResource()) {
    lookup.branch = std::make_shared<Branch>();
    lookup.branch->ID = "branch-7";
    lookup.branch->CompanyID = "company-3";
    lookup.branch->Name = "Harbour Street";
    lookup.branch->City = "Portland";
    lookup.branch->State = "OR";
    lookup.branch->Zip = "97201";
    lookup.company = std::make_shared<Company>();
    lookup.company->ID = "company-3";
    // The old resource was already saved in the initializer list, which runs before this replaces
    // it.
    Globals::SetCurrentResource(std::make_shared<ResourceLoader>(
        "en-US", std::unordered_map<std::string, std::string>{
                     {"Free", "Free"},
                     {"MultiPayment", "Multiple Payments"},
                     {"GiftCard", "Gift Card"},
                     {"HouseAccount", "House Account"},
                     {"MembershipText/Text", "Membership"},
                     {"CertificateText/Text", "Certificate"},
                     {"Earned", "Earned"},
                     {"Payment", "Payment"},
                     {"Reload", "Reload"},
                 }));
  }
  ~PinnedRecords() { Globals::SetCurrentResource(previousResource_); }
  // The context's functions hold this object's address, so a copy would go on answering from the
  // original's fields.
  PinnedRecords(const PinnedRecords&) = delete;
  PinnedRecords& operator=(const PinnedRecords&) = delete;

  void SignIn(int32_t id, std::optional<std::string> nickName) {
    // A new Staff object is made instead of changing the old one, so a shared pointer taken
    // earlier keeps the former member's values.
    staff = std::make_shared<Staff>();
    staff->ID = id;
    staff->NickName = std::move(nickName);
  }

 private:
  // Declared after the fields its functions read, so it is destroyed before them.
  ScopedRecordContext scope_;
  std::shared_ptr<const ResourceLoader> previousResource_;
};

}  // namespace velk::test
