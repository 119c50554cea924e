/*
 * Defines plain records that are filled by a constructor and then read through a static Describe,
 * which hands a visitor each member's name and pointer. For line requests the chosen constructor
 * fixes item id, type and parent together; the chain of parents may be extended before writing.
 * The staff member reaches a record in one of three ways: computed while writing, stamped while
 * building, or passed in by the caller. The records don't check their values, so ranges and
 * required fields are up to the code that builds them. The DTOs at the end have no Describe and
 * just carry values.
 */
#pragma once
// The bodies of the changes the terminal asks of the order server: one small record per kind
// of change, built, written once and dropped. Members are written in declaration order;
// computed members (the staff stamps) take the signed-in staff member at the moment of writing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

// Declared without their headers because they are used here by pointer and reference alone; the
// constructors that read them are defined in the source file.
class DecimalStringEntity;
class DelaySendItem;

// The signed-in staff member's stamps, read from the record context: the nick name (none when
// nobody is signed in) and the id (0 when nobody is signed in).
OptString CurrentStaffNickName();
int32_t CurrentStaffID();

// ---------------------------------------------------------------------------
// Line requests.

// The three members every line request starts with.
struct LineRequestBase {
  // Kept as text even where the caller has a number; the int32_t constructors convert it, so 42
  // becomes "42".
  OptString ItemID;
  OptString ItemType;
  // Holds one parent id at first and may grow into a comma-joined chain; none for a top-level
  // line.
  OptString DetailParentID;

  // Replaces the type that the constructor picked and leaves DetailParentID as it is, so the
  // caller must keep the two in agreement.
  void SetItemType(const OptString& type) { ItemType = type; }

  // The derived requests call this first, which puts these three members ahead of their own.
  // Changing the order here changes it for every line request.
  template <class M>
  static void Describe(M& m) {
    m.Field("ItemID", &LineRequestBase::ItemID);
    m.Field("ItemType", &LineRequestBase::ItemType);
    m.Field("DetailParentID", &LineRequestBase::DetailParentID);
  }

 protected:
  // Protected, so this base can't be built on its own, just as part of a concrete request.
  LineRequestBase() = default;
  // A top-level line: type "detail", no parent.
  explicit LineRequestBase(OptString itemID);
  // A line inside a combo: type "combo_detail" under parentItemID.
  LineRequestBase(OptString parentItemID, OptString itemID);
  LineRequestBase(OptString parentItemID, int32_t itemID);
};

// The ancestor chain of a nested line: ids joined with ",", outermost first when built by
// prepending. An empty or missing id changes nothing.
void PrependParentID(OptString& chain, const OptString& parentItemID);
void AppendParentID(OptString& chain, const OptString& parentItemID);

// A line request whose parent chain can be extended.
struct ChainedLineRequest : LineRequestBase {
  // The velk:: prefix is needed: inside the class the plain name finds this one-argument member,
  // which hides the free function, and the call would not compile.
  void PrependParentID(const OptString& parentItemID) { velk::PrependParentID(DetailParentID, parentItemID); }
  // Adds the id at the inner end of the chain, whereas prepending adds it at the outer end. For an
  // outermost-first chain, walk from the line up to its root and prepend at each step.
  void AppendParentID(const OptString& parentItemID) { velk::AppendParentID(DetailParentID, parentItemID); }

 protected:
  using LineRequestBase::LineRequestBase;
};

// Two strings mean line id and reason, three mean parent, line id and reason. The types are alike,
// so a call with a missing argument still compiles and shifts the values.
struct DeleteItemRequest : ChainedLineRequest {
  OptString DeleteReason;

  // Leaves the type, both ids and the reason unset; the staff name is still supplied at writing,
  // as it isn't stored.
  DeleteItemRequest() = default;
  DeleteItemRequest(OptString itemID, OptString reason)
      : ChainedLineRequest(std::move(itemID)), DeleteReason(std::move(reason)) {}
  DeleteItemRequest(OptString parentItemID, OptString itemID, OptString reason)
      : ChainedLineRequest(std::move(parentItemID), std::move(itemID)), DeleteReason(std::move(reason)) {}
  DeleteItemRequest(OptString parentItemID, int32_t itemID, OptString reason)
      : ChainedLineRequest(std::move(parentItemID), itemID), DeleteReason(std::move(reason)) {}

  // Computed: the signed-in staff member's nick name.
  OptString DeletedBy() const { return CurrentStaffNickName(); }

  template <class M>
  static void Describe(M& m) {
    LineRequestBase::Describe(m);
    m.Field("DeleteReason", &DeleteItemRequest::DeleteReason);
    // Goes through the method rather than a field, so there is nothing to assign and a caller
    // can't put another name here.
    m.Computed("DeletedBy", &DeleteItemRequest::DeletedBy);
  }
};

// Price is taken as given, with no check for a negative or zero value.
struct PriceOverrideRequest : ChainedLineRequest {
  Decimal Price;

  PriceOverrideRequest() = default;
  PriceOverrideRequest(OptString itemID, Decimal price) : ChainedLineRequest(std::move(itemID)), Price(price) {}
  PriceOverrideRequest(OptString parentItemID, OptString itemID, Decimal price)
      : ChainedLineRequest(std::move(parentItemID), std::move(itemID)), Price(price) {}
  // Takes a numeric line id, which the base turns into text; the parent stays a string because it
  // may already be a chain.
  PriceOverrideRequest(OptString parentItemID, int32_t itemID, Decimal price)
      : ChainedLineRequest(std::move(parentItemID), itemID), Price(price) {}

  template <class M>
  static void Describe(M& m) {
    LineRequestBase::Describe(m);
    m.Field("Price", &PriceOverrideRequest::Price);
  }
};

// The quantity is a whole number and isn't checked, so 0 and negative values are written as they
// stand.
struct UpdateItemQuantityRequest : ChainedLineRequest {
  int32_t Quantity = 0;

  UpdateItemQuantityRequest() = default;
  UpdateItemQuantityRequest(OptString itemID, int32_t quantity)
      : ChainedLineRequest(std::move(itemID)), Quantity(quantity) {}
  UpdateItemQuantityRequest(OptString parentItemID, OptString itemID, int32_t quantity)
      : ChainedLineRequest(std::move(parentItemID), std::move(itemID)), Quantity(quantity) {}
  // Both numbers are int32_t, so swapping them compiles. ("7", 12, 3) means parent "7", line "12"
  // and quantity 3.
  UpdateItemQuantityRequest(OptString parentItemID, int32_t itemID, int32_t quantity)
      : ChainedLineRequest(std::move(parentItemID), itemID), Quantity(quantity) {}

  template <class M>
  static void Describe(M& m) {
    LineRequestBase::Describe(m);
    m.Field("Quantity", &UpdateItemQuantityRequest::Quantity);
  }
};

// Derives from the base directly, so it lacks the prepend and append methods: the parent passed to
// the constructor is the chain that gets written, unless DetailParentID is assigned by hand.
struct UpdateNoteRequest : LineRequestBase {
  OptString Note;
  Decimal Price;

  UpdateNoteRequest() = default;
  // The note dialog's answer; without one, no note and price 0.
  UpdateNoteRequest(OptString itemID, const DecimalStringEntity* noteDetails);
  // The pointer is read during construction and not kept, so the dialog's answer may be destroyed
  // afterwards; null is allowed.
  UpdateNoteRequest(OptString parentItemID, OptString itemID, const DecimalStringEntity* noteDetails);

  template <class M>
  static void Describe(M& m) {
    LineRequestBase::Describe(m);
    m.Field("Note", &UpdateNoteRequest::Note);
    m.Field("Price", &UpdateNoteRequest::Price);
  }
};

// ---------------------------------------------------------------------------
// Other order and line requests.

struct CreateDetailRequest {
  // Given by the caller, unlike the computed Staff of CompRequest, so a later change of sign-in
  // doesn't alter it.
  OptString Staff;
  int32_t MenuID = 0;
  int32_t ItemID = 0;
  Decimal ItemValue;
  int32_t Seat = 0;

  CreateDetailRequest() = default;
  // Menu id comes before item id; both are int32_t, so the compiler won't notice a swap. The order
  // that receives the line isn't part of this record.
  CreateDetailRequest(OptString staff, int32_t menuID, int32_t itemID, Decimal value, int32_t seat)
      : Staff(std::move(staff)), MenuID(menuID), ItemID(itemID), ItemValue(value), Seat(seat) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("Staff", &CreateDetailRequest::Staff);
    m.Field("MenuID", &CreateDetailRequest::MenuID);
    m.Field("ItemID", &CreateDetailRequest::ItemID);
    m.Field("ItemValue", &CreateDetailRequest::ItemValue);
    m.Field("Seat", &CreateDetailRequest::Seat);
  }
};

// Name is what the comp is called, not who gives it; the person is supplied by Staff().
struct CompRequest {
  OptString Name;
  OptString ItemID;

  CompRequest() = default;
  CompRequest(OptString name, OptString itemID) : Name(std::move(name)), ItemID(std::move(itemID)) {}

  // Computed: the signed-in staff member's nick name.
  OptString Staff() const { return CurrentStaffNickName(); }

  template <class M>
  static void Describe(M& m) {
    m.Field("Name", &CompRequest::Name);
    // Sits between the two fields in writing order although it has no storage of its own.
    m.Computed("Staff", &CompRequest::Staff);
    m.Field("ItemID", &CompRequest::ItemID);
  }
};

// Adds a type word and a value to a comp, and inherits its staff stamp. Nothing here ties the sign
// or range of Value to DiscountType.
struct DiscountRequest : CompRequest {
  OptString DiscountType;
  Decimal Value;

  DiscountRequest() = default;
  DiscountRequest(OptString name, OptString itemID, OptString discountType, Decimal value)
      : CompRequest(std::move(name), std::move(itemID)), DiscountType(std::move(discountType)), Value(value) {}

  template <class M>
  static void Describe(M& m) {
    // This Describe hides the inherited one, so without the explicit call Name, Staff and ItemID
    // would be left out.
    CompRequest::Describe(m);
    m.Field("DiscountType", &DiscountRequest::DiscountType);
    m.Field("Value", &DiscountRequest::Value);
  }
};

// Resembles a discount but stands alone: Staff is a stored field that the caller must fill, and
// there is no item id.
struct SurchargeRequest {
  OptString Staff;
  OptString SurchargeName;
  OptString SurchargeType;
  Decimal Value;

  SurchargeRequest() = default;
  SurchargeRequest(OptString staff, OptString name, OptString type, Decimal value)
      : Staff(std::move(staff)), SurchargeName(std::move(name)), SurchargeType(std::move(type)), Value(value) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("Staff", &SurchargeRequest::Staff);
    m.Field("SurchargeName", &SurchargeRequest::SurchargeName);
    m.Field("SurchargeType", &SurchargeRequest::SurchargeType);
    m.Field("Value", &SurchargeRequest::Value);
  }
};

// Carries two people: the signed-in member who combines the orders, and the one who authorised it.
// They may be the same or differ, and AuthorizedBy stays empty unless passed in.
struct CombineOrderRequest {
  // Order and duplicates are kept just as the caller gave them.
  std::vector<std::string> OrderIDs;
  OptString AuthorizedBy;

  CombineOrderRequest() = default;
  CombineOrderRequest(std::vector<std::string> orderIDs, OptString authorizedBy)
      : OrderIDs(std::move(orderIDs)), AuthorizedBy(std::move(authorizedBy)) {}

  // Computed: the signed-in staff member's nick name.
  OptString CombinedBy() const { return CurrentStaffNickName(); }

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderIDs", &CombineOrderRequest::OrderIDs);
    m.Computed("CombinedBy", &CombineOrderRequest::CombinedBy);
    m.Field("AuthorizedBy", &CombineOrderRequest::AuthorizedBy);
  }
};

struct OrderTransferDetailRequest {
  OptString ToOrderID;
  OptString FromOrderID;
  std::vector<std::string> AddedItems;  // the line ids moved

  OrderTransferDetailRequest() = default;
  // Destination first, source second. Both are strings, so reversed arguments compile and would
  // describe the move in the opposite direction.
  OrderTransferDetailRequest(OptString toOrderID, OptString fromOrderID, std::vector<std::string> orderDetails)
      : ToOrderID(std::move(toOrderID)), FromOrderID(std::move(fromOrderID)), AddedItems(std::move(orderDetails)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("ToOrderID", &OrderTransferDetailRequest::ToOrderID);
    m.Field("FromOrderID", &OrderTransferDetailRequest::FromOrderID);
    m.Field("AddedItems", &OrderTransferDetailRequest::AddedItems);
  }
};

// Refers to the line by id alone, with no type or parent chain, unlike the line requests above.
struct SeatUpdateRequest {
  OptString ItemID;
  int32_t Seat = 0;

  SeatUpdateRequest() = default;
  SeatUpdateRequest(OptString itemID, int32_t seat) : ItemID(std::move(itemID)), Seat(seat) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("ItemID", &SeatUpdateRequest::ItemID);
    m.Field("Seat", &SeatUpdateRequest::Seat);
  }
};

// Has no order id and no line ids, so the record alone doesn't say which order is meant.
struct UpdateOrderTypeRequest {
  OptString OrderType;  // an order-type word
  OptString TableName;

  UpdateOrderTypeRequest() = default;
  UpdateOrderTypeRequest(OptString orderType, OptString tableName)
      : OrderType(std::move(orderType)), TableName(std::move(tableName)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderType", &UpdateOrderTypeRequest::OrderType);
    m.Field("TableName", &UpdateOrderTypeRequest::TableName);
  }
};

// The counterpart for single lines: one type word applies to each id in DetailIDs, and there is no
// table name.
struct DetailOrderTypeRequest {
  OptString OrderType;
  std::vector<std::string> DetailIDs;

  DetailOrderTypeRequest() = default;
  DetailOrderTypeRequest(OptString orderType, std::vector<std::string> details)
      : OrderType(std::move(orderType)), DetailIDs(std::move(details)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderType", &DetailOrderTypeRequest::OrderType);
    m.Field("DetailIDs", &DetailOrderTypeRequest::DetailIDs);
  }
};

struct DelaySendRequest {
  static constexpr const char* DELAYTYPE_DELAY = "delay";
  static constexpr const char* DELAYTYPE_HOLD = "hold";
  static constexpr const char* DELAYTYPE_CLEAR = "clear";

  int32_t DelayTime = 0;  // minutes
  // Worked out once in the constructor; changing DelayTime later doesn't update it, so set both or
  // build a new request.
  OptString DelayType;
  OptString DetailID;

  // Leaves DelayType without a value, which is not the same as "clear".
  DelaySendRequest() = default;
  // From a row of the delay-send panel: held lines "hold", delayed ones "delay", else "clear".
  explicit DelaySendRequest(const DelaySendItem& item);
  DelaySendRequest(OptString detailID, std::optional<int32_t> delayTime, bool hold);

  template <class M>
  static void Describe(M& m) {
    m.Field("DelayTime", &DelaySendRequest::DelayTime);
    m.Field("DelayType", &DelaySendRequest::DelayType);
    m.Field("DetailID", &DelaySendRequest::DetailID);
  }
};

// Not a LineRequestBase, although it offers the same three methods. It has no ItemID, names its
// request by number, and keeps the type under another name.
struct SpecialRequestRequest {
  OptString Prefix;
  int32_t RequestID = 0;
  OptString RequestType;
  OptString DetailParentID;
  // None and 0 are different here: none says that no price was given.
  std::optional<Decimal> Price;

  SpecialRequestRequest() = default;
  SpecialRequestRequest(OptString parentID, OptString prefix, int32_t requestId, std::optional<Decimal> price);

  // Same name as in the line requests, but it writes RequestType. The constructor has already set
  // the special-request type, so call this just to replace it.
  void SetItemType(const OptString& type) { RequestType = type; }
  void PrependParentID(const OptString& parentItemID) { velk::PrependParentID(DetailParentID, parentItemID); }
  void AppendParentID(const OptString& parentItemID) { velk::AppendParentID(DetailParentID, parentItemID); }

  template <class M>
  static void Describe(M& m) {
    m.Field("Prefix", &SpecialRequestRequest::Prefix);
    m.Field("RequestID", &SpecialRequestRequest::RequestID);
    m.Field("RequestType", &SpecialRequestRequest::RequestType);
    m.Field("DetailParentID", &SpecialRequestRequest::DetailParentID);
    m.Field("Price", &SpecialRequestRequest::Price);
  }
};

struct VoidDTO {
  // Supplied by the caller and not taken from the signed-in member, so it can name somebody else.
  OptString VoidBy;
  OptString VoidReason;

  VoidDTO() = default;
  VoidDTO(OptString voidBy, OptString voidReason) : VoidBy(std::move(voidBy)), VoidReason(std::move(voidReason)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("VoidBy", &VoidDTO::VoidBy);
    m.Field("VoidReason", &VoidDTO::VoidReason);
  }
};

// Has no constructors, so it can be filled with braces in declaration order, id first. Swapping
// the two members would silently swap the values of such callers.
struct RenamePartyRequest {
  OptString PartyID;
  OptString PartyName;

  template <class M>
  static void Describe(M& m) {
    m.Field("PartyID", &RenamePartyRequest::PartyID);
    m.Field("PartyName", &RenamePartyRequest::PartyName);
  }
};

// ---------------------------------------------------------------------------
// Payment requests, one per tender kind.

// Membership and house-account tenders.
struct CustomerPaymentRequest {
  // The same record serves both tenders, and nothing in it tells them apart.
  OptString CustomerID;
  Decimal PaidAmount;

  CustomerPaymentRequest() = default;
  CustomerPaymentRequest(OptString customerID, Decimal amount) : CustomerID(std::move(customerID)), PaidAmount(amount) {}

  // Computed: the signed-in staff member's id, 0 when nobody is signed in.
  int32_t StaffID() const { return CurrentStaffID(); }

  template <class M>
  static void Describe(M& m) {
    // Written first, as a number; the other computed stamps in these records are nick names.
    m.Computed("StaffID", &CustomerPaymentRequest::StaffID);
    m.Field("CustomerID", &CustomerPaymentRequest::CustomerID);
    m.Field("PaidAmount", &CustomerPaymentRequest::PaidAmount);
  }
};

// Carries no staff stamp, and the card number is text, which keeps leading zeros.
struct GiftCardPaymentRequest {
  OptString GiftCardNumber;
  Decimal PaidAmount;

  GiftCardPaymentRequest() = default;
  GiftCardPaymentRequest(OptString giftCardNumber, Decimal amount)
      : GiftCardNumber(std::move(giftCardNumber)), PaidAmount(amount) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("GiftCardNumber", &GiftCardPaymentRequest::GiftCardNumber);
    m.Field("PaidAmount", &GiftCardPaymentRequest::PaidAmount);
  }
};

struct CompPaymentRequest {
  OptString Reason;
  Decimal PaidAmount;

  CompPaymentRequest() = default;
  // The note argument ends up in Reason.
  CompPaymentRequest(OptString note, Decimal amount) : Reason(std::move(note)), PaidAmount(amount) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("Reason", &CompPaymentRequest::Reason);
    m.Field("PaidAmount", &CompPaymentRequest::PaidAmount);
  }
};

struct ThirdPartyPaymentRequest {
  OptString AccountName;
  Decimal PaidAmount;

  ThirdPartyPaymentRequest() = default;
  ThirdPartyPaymentRequest(OptString name, Decimal amount) : AccountName(std::move(name)), PaidAmount(amount) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("AccountName", &ThirdPartyPaymentRequest::AccountName);
    m.Field("PaidAmount", &ThirdPartyPaymentRequest::PaidAmount);
  }
};

// Uses Value where the other amount-based tenders use PaidAmount, so code that handles tenders
// alike must allow for the different name.
struct CouponPaymentRequest {
  OptString CouponType;
  Decimal Value;

  CouponPaymentRequest() = default;
  CouponPaymentRequest(OptString couponType, Decimal value) : CouponType(std::move(couponType)), Value(value) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("CouponType", &CouponPaymentRequest::CouponType);
    m.Field("Value", &CouponPaymentRequest::Value);
  }
};

// Has no amount: the certificates are given by id alone, and an empty list is accepted.
struct CertificatePaymentRequest {
  std::vector<int32_t> Certificates;  // certificate ids

  CertificatePaymentRequest() = default;
  // Explicit, so a bare list of numbers is not turned into a payment by accident.
  explicit CertificatePaymentRequest(std::vector<int32_t> certificateIDs) : Certificates(std::move(certificateIDs)) {}

  // Computed: the signed-in staff member's nick name.
  OptString Staff() const { return CurrentStaffNickName(); }

  template <class M>
  static void Describe(M& m) {
    m.Field("Certificates", &CertificatePaymentRequest::Certificates);
    m.Computed("Staff", &CertificatePaymentRequest::Staff);
  }
};

// ---------------------------------------------------------------------------
// Staff time and online-order status.

struct ClockInRequest {
  // Passed in rather than computed, so the person clocking in need not be the one signed in at the
  // terminal.
  int32_t StaffID = 0;
  OptString ShiftID;

  ClockInRequest() = default;
  ClockInRequest(int32_t staffID, OptString shiftID) : StaffID(staffID), ShiftID(std::move(shiftID)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("StaffID", &ClockInRequest::StaffID);
    m.Field("ShiftID", &ClockInRequest::ShiftID);
  }
};

// Mirrors the clock-in record, with a type word in place of the shift.
struct ClockOutRequest {
  int32_t StaffID = 0;
  OptString ClockOutType;

  ClockOutRequest() = default;
  ClockOutRequest(int32_t staffID, OptString clockOutType) : StaffID(staffID), ClockOutType(std::move(clockOutType)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("StaffID", &ClockOutRequest::StaffID);
    m.Field("ClockOutType", &ClockOutRequest::ClockOutType);
  }
};

struct OriginStatusRequest {
  // A stored field, so a change of sign-in between building and writing doesn't affect it, unlike
  // the computed stamps.
  OptString Staff;   // stamped when the request is built
  OptString Status;  // an online-order status word
  int32_t Duration = 0;  // minutes
  OptString Reason;
  OptString Explaination;

  // Even the default constructor looks up the staff member, so a record context must be usable
  // before one of these is created.
  OriginStatusRequest();
  // Leaves both reason texts unset; the three-string form fills them instead and leaves Duration
  // at 0.
  OriginStatusRequest(OptString status, int32_t duration);
  OriginStatusRequest(OptString status, OptString reason, OptString explaination);

  template <class M>
  static void Describe(M& m) {
    m.Field("Staff", &OriginStatusRequest::Staff);
    m.Field("Status", &OriginStatusRequest::Status);
    m.Field("Duration", &OriginStatusRequest::Duration);
    m.Field("Reason", &OriginStatusRequest::Reason);
    // The quoted name is separate from the member's name, so renaming the member alone doesn't
    // change what is handed to m.
    m.Field("Explaination", &OriginStatusRequest::Explaination);
  }
};

// ---------------------------------------------------------------------------
// Values passed between pages and dialogs.

// The amount-or-percent prompt's answer.
struct DiscountDTO {
  OptString Name;
  // Decides how Value is read: 10 means ten percent when true and an amount of 10 when false.
  bool IsPercent = false;
  Decimal Value;

  DiscountDTO(OptString name, bool isPercent, Decimal value) : Name(std::move(name)), IsPercent(isPercent), Value(value) {}
};

// The from/to date prompt's answer (local times).
struct DateDTO {
  DateTime From;
  DateTime To;

  // Doesn't compare the two, so a From later than To is kept as it is.
  DateDTO(DateTime from, DateTime to) : From(from), To(to) {}
};

// A label paired with a decimal value; there is no default constructor, so both must be given.
struct KeyValueDTO {
  OptString Key;
  Decimal Value;

  KeyValueDTO(OptString key, Decimal value) : Key(std::move(key)), Value(value) {}
};

}  // namespace velk
