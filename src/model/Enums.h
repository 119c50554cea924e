#pragma once
// Numeric enumerations of the domain. The numbers are wire values: they travel in JSON members
// and query parameters exactly as written here. Every enumeration has a 32-bit underlying type,
// so a number the servers send outside the named members is still held as is.
#include <cstdint>

namespace velk {

// Numeric payment type of the branch's payment-type settings and of staff payment permissions.
enum class PaymentTypeID : int32_t {
  None = 0,
  Cash = 1,
  Voucher = 2,
  CreditCard = 3,
  Certificate = 4,
  GiftCard = 5,
  Coupon = 6,
  Comp = 7,
  Custom = 8,
  Membership = 9,
  HouseAccount = 10,
  Citcon = 11,
  EBT = 12,
  Deposit = 99,
};

// One guarded staff action.
enum class PermissionType : int32_t {
  OpenCashDrawer = 1,
  GiftCard = 2,
  None = 99,
  Customer = 100,
  Certificate = 101,
  CloseOut = 102,
  CloseOutHistory = 103,
  PriceOverride = 104,
  PayoutModify = 105,
  Summary = 106,
  TakeOrder = 107,
  TerminalSettings = 108,
  VoidOrders = 109,
  ReopenOrders = 110,
  DiscountAll = 111,
  // 112 is not used.
  TipAdjust = 113,
  BatchClose = 114,
  Refund = 115,
  ViewTransactions = 116,
  ViewAllTransactions = 117,
  VoidTransactions = 118,
  EditTable = 119,
  TaxExempt = 120,
  ChangeServer = 121,
  Surcharge = 122,
  Overtime = 123,
  RemoveLocks = 124,
  Membership = 125,
  Comp = 126,
  DeleteItem = 127,
  ChangeGuestNumber = 128,
  Payout = 129,
  AccessOrders = 130,
  FullAccessOrders = 131,
  SwitchTable = 132,
  CombineOrder = 133,
  AccessPaymentPage = 134,
  TransferItem = 135,
  ShareTable = 136,
  PayCash = 137,
  PayCredit = 138,
  PayAccount = 139,
  PayCert = 140,
  PayCoupon = 141,
  PayVoucher = 142,
  PayGift = 143,
  PayLoyalty = 144,
  SplitOrder = 145,
  Reprint = 146,
  PayHouseAccount = 147,
  EditHouseAccountCreditLimit = 148,
  EditHouseAccountBillingDate = 149,
  EditHouseAccountNumber = 150,
  CreateHouseAccount = 151,
  QuantityReduction = 152,
  PayEBT = 153,
};

// Action chosen in the floor plan's table and party dialogs.
enum class ActionType : int32_t {
  Nothing = 0,
  OpenCashDrawer = 1,
  ToGo = 2,
  ToStay = 3,
  GiftCard = 4,
  DTW = 5,
  PayOut = 6,
  Summary = 7,
  Help = 8,
  CloseOut = 9,
  Certificate = 10,
  BackOffice = 11,
  TerminalSettings = 12,
  VoidOrders = 13,
  Customer = 14,
  PriceOverride = 15,
  ReopenOrders = 16,
  CloseOutHistory = 17,
  DiscountAll = 18,
  DiscountEmployee = 19,
  Overtime = 20,
  BatchClose = 21,
  TipAdjust = 22,
  Refund = 23,
  Payment = 24,
  ViewTransactions = 25,
  ViewAllTransactions = 26,
  Takeout = 27,
  Delivery = 28,
  VoidTransactions = 29,
  Dinein = 30,
  EditTable = 31,
  TaxExempt = 32,
  ChangeServer = 33,
  Membership = 34,
  Surcharge = 35,
  Split = 36,
  OnlineOrder = 37,
  Combine = 38,
  SwitchTable = 39,
  AcceptCash = 40,
  RemoveLocks = 41,
  ShareTable = 42,
  PayoutModify = 43,
  Comp = 44,
  DeleteItem = 45,
  ChangeOrderType = 46,
  ClearParty = 47,
  ConfirmClearParty = 48,
  CombineParty = 49,
  PrintCheck = 50,
};

// Numeric order type of the display settings. Dinein and Stay are one value.
enum class OrderType : int32_t {
  All = 0,
  Delivery = 1,
  Pickup = 2,
  Togo = 3,
  Bar = 4,
  Dinein = 5,
  Stay = 5,
  Sale = 6,
};

// Numeric order-status codes; All means no filter.
enum class OrderStatus : int32_t {
  All = 0,
  Open = 1,
  Closed = 2,
  Void = 3,
  PartialVoid = 4,
  Combined = 5,
};

enum class InvoiceStatus : int32_t {
  Paid = 1,
  Void = 2,
  Open = 3,
  PartialVoid = 4,
  AfterDeposit = 5,
  Deposit = 6,
};

// Bit flags of the online-order board's status filter.
enum class OnlineOrderStatus : int32_t {
  None = 0,
  New = 1,
  InProgress = 2,
  Ready = 4,
  Scheduled = 8,
  Completed = 16,
  Rejected = 32,
  Missed = 64,
  Void = 128,
  Catering = 256,
  AllActive = 7,  // New | InProgress | Ready
};

constexpr OnlineOrderStatus operator|(OnlineOrderStatus a, OnlineOrderStatus b) {
  return static_cast<OnlineOrderStatus>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr OnlineOrderStatus operator&(OnlineOrderStatus a, OnlineOrderStatus b) {
  return static_cast<OnlineOrderStatus>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when every bit of `flag` is set in `value` (None is in every value).
constexpr bool HasFlag(OnlineOrderStatus value, OnlineOrderStatus flag) { return (value & flag) == flag; }

// Card-terminal maker of this terminal and of a card transaction.
enum class CreditTerminalType : int32_t {
  None = 0,
  Dejavoo = 1,
  PAX = 2,
  Clover = 3,
  CardConnect = 4,
};

// Card brand of a card transaction.
enum class CreditType : int32_t {
  Other = 0,
  Amex = 1,
  Discover = 2,
  MasterCard = 3,
  Visa = 4,
  Wechat = 5,
  Venmo = 6,
  Citcon = 7,
};

// A column of the order-list display format of an order type.
enum class DisplaySetting : int32_t {
  SeqNum = 1,
  Name = 2,
  Price = 3,
  Phone = 4,
  Address = 5,
  ChickInTime = 6,
  Cashier = 7,
  TableName = 8,
  DeliveryPlatform = 9,
};

// Kind of a gift-card history entry.
enum class GiftCardTransType : int32_t {
  NewCard = 1,
  Topup = 2,
  Expense = 3,
  // 4 is not used.
  Void = 5,
  Adjust = 6,
};

// Result of an order validation.
enum class ErrorReason : int32_t {
  None = 0,
  CustomerRquired = 1,
  MustBeUnique = 2,
  TimeNotSet = 3,
  Empty = 4,
  Invalid = 5,
};

// Size of the customer display.
enum class CFDisplay : int32_t { Regular = 1, Large = 2, XLarge = 3 };

// When the customer display asks for a signature.
enum class CFSignature : int32_t { Min = 1, Always = 2, Never = 3 };

// Kind of a loyalty activity.
enum class ActivityType : int32_t {
  REDEEMREWARD = 1,
  EARNPOINTS = 2,
  CREDITPAY = 3,
  CREDITRELOAD = 4,
  VOIDHISTORY = 5,
};

enum class CardTypes : int32_t { GiftCard = 1, Certificate = 2, Membership = 3, HouseAccount = 4 };

// How a surcharge or discount setting's rate applies.
enum class RateType : int32_t { Percentage = 1, Amount = 2 };

// Kind of value an input dialog asks for.
enum class InputType : int32_t { String = 1, Money = 2, Phone = 3, Weight = 4 };

// Kind of a toast.
enum class NoticeType : int32_t { Info = 1, Error = 2, Success = 3, Test = 4, Broadcast = 5 };

// Sort key of a loyalty-history request.
enum class LoyaltySort : int32_t {
  CreationDate = 1,
  ActivityTypeID = 2,
  BranchID = 3,
  Points = 4,
  PrepaidAmt = 5,
};

// Part of a geocoded address.
enum class ADDRESSPARTS : int32_t { ALL = 1, ADDRESS1 = 2, CITY = 3, STATE = 4, ZIP = 5 };

// Overtime mark of a staff clock-out.
enum class AttendanceFlag : int32_t { Normal = 0, ApproveOT = 1, RequestOT = 2 };

// Sub-page of the payment page.
enum class PAYMENT_STATE : int32_t {
  MAIN = 0,
  DEPOSIT = 1,
  COUPON = 2,
  CERTIFICATE = 3,
  VOUCHER = 4,
  EBT = 5,
};

// Which alert a notification plays.
enum class NotificationSound : int32_t { None = 0, OnlineOrder = 1, QROrder = 2 };

// Sort direction of the order overview and the customer history.
enum class SortOrder : int32_t { Undefined = 0, Ascending = 1, Descending = 2 };

}  // namespace velk
