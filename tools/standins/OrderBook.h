#pragma once
// The orders of the order-server stand-in: orders with seats, lines, modifiers, special
// requests, combo components, discounts, surcharges and payments, the order locks per terminal
// ("pos_id"), and the recomputation and JSON form of an order. Not thread-safe: the server
// guards it.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "standins/BranchCatalog.h"
#include "standins/Money.h"

namespace velk::standins {

// A request the server turns down: the status and the sentence it answers with.
struct Refusal : std::runtime_error {
  Refusal(int status, const std::string& message) : std::runtime_error(message), Status(status) {}
  int Status;
};

using OptText = std::optional<std::string>;

struct RequestLine {
  std::string ID;
  int RequestID = 0;
  OptText Prefix;
  int Quantity = 1;
  Cents Price = 0;
};

struct ModifierLine {
  std::string ID;
  int GroupID = 0;
  int ItemID = 0;
  int Quantity = 1;
  Cents Unit = 0;
  int OrderIndex = 0;
  std::vector<RequestLine> Requests;
};

// A discount or surcharge: a rate (basis points) or an amount (cents), and what it came to.
struct Adjustment {
  std::string ID;
  OptText Name;
  OptText By;
  bool Percent = false;
  int64_t Value = 0;
  Cents Amount = 0;
  OptText Reward;  // line discounts: the loyalty reward that gave it
};

struct Line {
  std::string ID;
  std::string ParentID;        // combo components: the combo line
  OptText ComboSectionID;      // combo components
  int MenuID = 0;
  int MenuItemID = 0;
  std::optional<int> VariantID;
  int Quantity = 1;
  Cents Price = 0;
  Cents Weight = 0;  // hundredths of a unit; 0 for items not sold by weight
  OptText Note;
  Cents NotePrice = 0;
  std::string SendStatus = "new";
  OptText SendTime;
  bool BreakLine = false;
  std::string AddedTime;
  OptText OrderType;
  bool IsNotOriginalOrderType = false;
  int Seat = 0;
  int SplitCount = 0;  // the number of checks sharing the line (a split's share), else 0
  OptText AddedBy;
  OptText DeletedBy;
  OptText DeletedReason;
  std::vector<ModifierLine> Modifiers;
  std::vector<RequestLine> Requests;
  std::vector<Line> Combo;
  std::vector<Adjustment> Discounts;
  // Advanced by OrderBook::Stamp whenever the line or anything under it changed.
  std::string UpdateTime;
  std::size_t Fingerprint = 0;

  // Computed by Recompute.
  Cents Subtotal = 0;
  Cents Discount = 0;
  Cents Tax = 0;
  Cents Total = 0;

  bool Deleted() const { return DeletedBy.has_value(); }
  // A change to a line already in the kitchen marks it modified.
  void Touch() {
    if (SendStatus == "sent") SendStatus = "modified";
  }
};

struct Payment {
  std::string Type;  // the payment-type word ("cash", "credit", "gift card", ...)
  Cents Paid = 0;
  Cents Tips = 0;
  bool IsDeposit = false;
  std::string Time;
  // What the tender named: a custom type's name, a comp reason or a voucher number (the
  // payment-type note); the card's masked number and the terminal's reference (card and EBT);
  // the EBT kind; the gift card; the customer of a house account or membership; a certificate.
  OptText Note{};
  OptText CardNumber{}, Reference{};
  OptText EBTType{};
  OptText GiftCardNumber{}, CustomerID{};
  int CertificateID = 0;
  // The card surcharge a card payment carried (added to the order, untaxed).
  Cents CardSurcharge = 0;
};

// A tax the branch charges beside its own rate (a city tax...): a rate in basis points of the
// taxed amount, and what it came to.
struct ExtraTax {
  std::string Name;
  int64_t Rate = 0;
  Cents Amount = 0;
};

struct Order {
  std::string ID;
  int Sequence = 0;
  std::string Number;
  OptText Type;
  std::string Status = "open";
  OptText TableName;
  int Guests = 0;
  OptText CustomerID, CustomerName, CustomerPhone, CustomerAddress;
  OptText Note;
  OptText ServerName;
  OptText TaxID;
  OptText TimeDue;
  OptText VoidReason, VoidedBy, AuthorizedVoid;
  OptText CombinedOrders;
  // Orders from online ordering and delivery platforms: "Online Order", the platform, the
  // board status, how the customer paid and the platform's own number.
  OptText Origin, OriginPlatform, OriginStatus, OriginPayment, OriginOrderNumber;
  // Split checks: the group's id, the order it was split from, and the check's place in it.
  OptText GroupID, GroupParent;
  int GroupSequence = 0;
  Cents DeliveryFee = 0;
  Cents Tips = 0;
  Cents Deposit = 0;
  // Added to the total after tax; set up by tests and the demo.
  Cents ServiceCharge = 0;
  Cents Gratuity = 0;
  std::vector<ExtraTax> ExtraTaxes;
  // Taken off the total (after tax) with the first cash payment, where the branch gives one.
  Cents CashDiscount = 0;
  bool TaxExempt = false;
  int PrintedCount = 0;
  // Ordered by seat: every seat from 0 to the guest count is listed, empty ones included.
  bool BySeat = false;
  std::map<int, std::string> SeatNames;  // seats without a name have none
  std::string Created;
  std::string LastModified;
  std::vector<Line> Lines;
  std::vector<Adjustment> Discounts;
  std::vector<Adjustment> Surcharges;
  std::vector<Payment> Payments;

  // Computed by Recompute.
  // Tax is every tax together; BranchTax the branch's own rate's share of it.
  Cents Subtotal = 0, LineDiscounts = 0, OrderDiscount = 0, Surcharge = 0, Tax = 0, BranchTax = 0, Total = 0, Paid = 0,
        Balance = 0;
};

// An order of an online ordering or delivery platform, as the demo and tests add them.
struct OnlineOrderSpec {
  std::string ID;                  // empty: a new id
  std::string Platform = "VelkPOS";  // "VelkPOS", "CATERING", "UBER_EATS", "POSTMATES"
  std::string Status = "new";      // the board status
  std::string OrderType = "pickup";  // "pickup" or "delivery"
  OptText TimeDue;                 // local "yyyy-MM-ddTHH:mm:ss"
  OptText CustomerName = std::string("Guest");
  OptText CustomerPhone;
  OptText CustomerAddress;
  OptText ServerName;
  OptText Payment = std::string("Paid online");  // how the customer paid, as the platform says
  bool Paid = false;               // a payment covers the order
  OptText OrderNumber;             // the platform's number
  int Lines = 2;                   // menu lines, from the branch's plain items
};

class OrderBook {
 public:
  explicit OrderBook(BranchCatalog catalog);

  const BranchCatalog& Catalog() const { return catalog_; }

  // Orders.
  Order& Create(const std::string& posID, OptText type, OptText staff);
  // A new order that no terminal holds; a new id unless one is given.
  Order& Add(OptText type, OptText staff, std::string id = {});
  Order& AddOnline(const OnlineOrderSpec& spec);
  static bool IsOnline(const Order& order) { return order.Origin == "Online Order"; }
  Order* Find(const std::string& id);
  Order& Get(const std::string& id);  // Refusal 404 when unknown
  std::vector<const Order*> All() const;
  // The order this terminal holds locked; Refusal 400 when it holds none.
  Order& Current(const std::string& posID);

  // Locks. Lock refuses (409) an order another terminal holds; a terminal holds one order.
  void Lock(const std::string& posID, const std::string& orderID);
  void Unlock(const std::string& posID);
  OptText LockedOrder(const std::string& posID) const;
  OptText LockHolder(const std::string& orderID) const;

  // Lines.
  Line& AddLine(Order& order, int menuID, int itemID, Cents value, int seat, OptText staff);
  Line& FindLine(Order& order, const std::string& id);  // top-level or combo component; 404
  void SetVariant(Order& order, Line& line, int variantID);
  Line& AddComboItem(Line& combo, const OptText& sectionID, int itemID, Cents value);
  void ToggleModifier(Line& line, int modifierID);
  // The target of a line request: a line, a combo component, a modifier (by its modifier item
  // id) or a special request of a line, a component or a modifier (the modifier by its record
  // id), found by its id, item type and parent chain (ids joined with ",", the direct parent
  // last).
  struct Target {
    Line* Owner = nullptr;  // the line or component holding a modifier, request or component
    Line* LineItem = nullptr;
    ModifierLine* Modifier = nullptr;
    RequestLine* Request = nullptr;
    std::vector<RequestLine>* Requests = nullptr;  // the list holding Request
  };
  Target Resolve(Order& order, const OptText& itemID, const OptText& itemType, const OptText& parentChain);
  // Adds a new special request where its request type and parent chain say (a modifier named
  // by its modifier item id); the line it went under.
  Line& AddSpecialRequest(Order& order, RequestLine request, const OptText& requestType, const OptText& parentChain);
  void Delete(const Target& target, OptText by, OptText reason);

  // Money and the wire form. Recompute and Stamp run before every reply.
  void Recompute(Order& order) const;
  // Gives every line whose wire form changed since the last reply a new UpdateTime.
  void Stamp(Order& order);
  Json ToJson(const Order& order) const;
  Json ToSimpleJson(const Order& order) const;

  std::string Now();                   // local time, strictly increasing per book
  int64_t LastStampMs() const { return lastMs_; }
  std::string NowPlusMinutes(int minutes) const;
  std::string NewID();

 private:
  Line NewLine(int menuID, int itemID, Cents value, OptText staff);
  void ComputeLine(Line& line, bool taxed) const;

  BranchCatalog catalog_;
  std::map<std::string, Order> orders_;
  std::vector<std::string> creation_;  // order ids in creation order
  std::map<std::string, std::string> locks_;  // pos_id -> order id
  int nextSequence_ = 1;
  uint64_t nextID_ = 1;
  int64_t lastMs_ = 0;
};

}  // namespace velk::standins
