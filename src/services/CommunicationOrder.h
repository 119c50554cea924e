#pragma once
// The order-server client. Every page, manager and dialog talks to the order server through
// these static operations; each sends one synchronous request on the calling thread.
//
// A request carries the header "pos_id" (the terminal's identity: the server keys its order
// locks by it), its query parameters in order and at most one JSON body. A reply counts as a
// success only with a 2xx status that arrived in full. Failures never throw: each request
// operation answers none or false, and some show the reply's body as an error toast. Decoding
// a reply that is not JSON of the expected shape throws json::JsonError to the caller.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CardOrder.h"
#include "model/CreditTransactions.h"
#include "model/Floor.h"
#include "model/Globals.h"
#include "model/LocalInitData.h"
#include "model/Order.h"
#include "model/OnlineOrders.h"
#include "model/OrderEntryEntities.h"
#include "model/Reports.h"
#include "model/Requests.h"
#include "model/Staff.h"
#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Json.h"
#include "model/core/Record.h"
#include "services/HttpTransport.h"
#include "services/QueryParam.h"

namespace velk {

// The server's verdict on the current order: the offending line and a message for the user.
struct OrderInvalidResponse {
  OptString DetailID;
  OptString Reason;

  template <class M>
  static void Describe(M& m) {
    m.Field("DetailID", &OrderInvalidResponse::DetailID);
    m.Field("Reason", &OrderInvalidResponse::Reason);
  }
};

// The current-shift reply: the open clock-in record and the shift it belongs to.
struct AttendanceResponse {
  std::shared_ptr<velk::Attendance> Attendance;
  std::shared_ptr<velk::Shift> Shift;

  template <class M>
  static void Describe(M& m) {
    m.Field("Attendance", &AttendanceResponse::Attendance);
    m.Field("Shift", &AttendanceResponse::Shift);
  }
};

class CommunicationOrder {
 public:
  using OrderPtr = std::shared_ptr<Order>;
  using SimpleOrders = std::vector<std::shared_ptr<SimpleOrderDTO>>;

  // The shared settings every reply is read with (and the few bodies written as text).
  static constexpr json::Style SERIALIZERSETTINGS = json::Style::Shared;

  // Guards against a server that accepts a connection and never answers: the connection must
  // be up within ConnectTimeout, and an exchange during which less than one byte a second
  // moved for StallTimeout is abandoned. There is no overall cap, so a large reply that keeps
  // arriving is never cut.
  static constexpr std::chrono::milliseconds ConnectTimeout{10'000};
  static constexpr std::chrono::seconds StallTimeout{60};

  // ---------------------------------------------------------------------------
  // Connection.

  // Sets the order server's address: ":5000" is appended when it holds no ':', "http://" put in
  // front when it does not contain "http" (any case). An empty or missing address leaves no
  // client (every request then fails as an unreachable server). False, with the previous
  // client kept, when the result is no usable http(s) address.
  static bool SetNewLocalIP(const OptString& newLocalServerURL);
  // The address SetNewLocalIP makes of its argument (before the client is created).
  static std::string ComposeAddress(std::string_view address);
  // The client in use, or null while no address is set.
  static std::shared_ptr<const http::Client> RestServer();

  // Back to the state of a fresh start (a client for "http://localhost:5000") with the given
  // time limits (tests shorten them).
  static void ResetForTests(http::Limits limits = DefaultLimits());
  static http::Limits DefaultLimits();

  // Translation keys of the error toasts in the terminal's own words: no answer at all, and a
  // reply that broke off or could not be read.
  static constexpr const char* NoAnswerKey = "OrderServerNoAnswer";
  static constexpr const char* ReplyIncompleteKey = "OrderServerReplyIncomplete";
  // The no-answer toast's text in the current language.
  static std::string NoAnswerText();

  // What the calling thread's exchanges came to so far: how many got no answer at all, and how
  // many error toasts the client raised. A caller compares two readings to learn whether a
  // silent failure of its own calls still needs telling.
  struct Tally {
    std::uint64_t Unanswered = 0;
    std::uint64_t Toasts = 0;
  };
  static Tally ThisThreadsTally();

  // ---------------------------------------------------------------------------
  // Request operations. `path` is relative to the server's address, without a leading "/".
  // "Text" results are the reply's body; none after a failure. An error toast shows the
  // server's reply to a refusal; without an answer, or for a reply that broke off or cannot be
  // read, it says so in the terminal's words.

  static OptString GET(std::string_view path);
  static OptString GET(std::string_view path, const QueryParams& parameters);
  static bool GETBOOL(std::string_view path, bool toastResponse);
  // Failures show the reply's body as an error toast.
  static OptString POST(std::string_view path, const QueryParams& parameters);
  static OptString POSTBODY(std::string_view path, const QueryParam& parameter, const OptString& body);
  static OptString POSTBODY(std::string_view path, std::string jsonBody);
  static bool POSTBOOL(std::string_view path);
  static bool POSTBOOL(std::string_view path, const QueryParams& parameters);
  static bool POSTBOOL(std::string_view path, std::string body, bool toastResponse);
  // Puts "api/" in front of the path; failures show the toast.
  static OptString PUT(std::string_view path, const QueryParam& parameter, const OptString& body);
  static bool PUTBOOL(std::string_view path, const OptString& body);
  static OptString PATCH(std::string_view path, const OptString& body);
  static bool PATCHBOOL(std::string_view path, const OptString& body, bool toastResponse);
  static OptString DELETE(std::string_view path, const QueryParams& parameters);
  static OptString DELETE(std::string_view path, const OptString& body);
  // A PATCH without a body, built outside the request operations by two endpoints.
  static bool PatchWithoutBody(std::string_view path);

  // Bodies: the object form (camel-case keys, absent members as null) and the shared-settings
  // form (declared keys with renames, absent members left out).
  template <class T>
  static std::string ObjectBody(const T& value) {
    return json::Serialize(value, json::Style::Object);
  }
  template <class T>
  static std::string SharedBody(const T& value) {
    return json::Serialize(value, json::Style::Shared);
  }
  // The JSON library's defaults: declared keys, absent members as null.
  template <class T>
  static std::string PlainBody(const T& value) {
    return json::Serialize(value, json::Style::Plain);
  }
  // An id (or table name) as one path segment.
  static std::string Segment(const OptString& id);

  // Reply decoding: a record (null for an empty or absent text), a list (empty for an empty or
  // absent text). Any failure is a json::JsonError.
  template <class T>
  static std::shared_ptr<T> ReadRecord(const OptString& text) {
    if (!text || text->empty()) return nullptr;
    return Decode<std::shared_ptr<T>>(*text);
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> ReadList(const OptString& text) {
    if (!text || text->empty()) return {};
    return Decode<std::vector<std::shared_ptr<T>>>(*text);
  }
  // A date and time: none for an empty or absent text; with `removeQuotes` the double quotes at
  // the text's start and end are dropped first. Throws json::JsonError for any other text.
  static std::optional<DateTime> ReadDateTime(const OptString& text, bool removeQuotes);
  template <class T>
  static T Decode(std::string_view text) {
    try {
      return json::Deserialize<T>(text);
    } catch (const json::JsonError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // A setter rule or hook refused a value: still a reply of the wrong shape.
      throw json::JsonError(e.what(), 0);
    }
  }

  // ---------------------------------------------------------------------------
  // Orders: reading.

  static OrderPtr GetOrder();
  static OptString GetCurrentOrderString();
  static OrderPtr GetOrder(const OptString& orderID);
  static OptString GetOrderString(const OptString& orderID);
  static SimpleOrders GetOrders(const DateTime& start, const DateTime& end);
  static SimpleOrders GetOrderByCustomer(const OptString& customerID);
  static SimpleOrders GetOrdersByPhone(const OptString& phone);
  static OrderPtr GetSequenceNumber();
  static std::optional<DateTime> GetScheduleOrderTime(const OptString& orderID);
  static OptString HoldOrder();
  // The offending line's id after showing the server's reason as an error toast; none when the
  // order is valid.
  static OptString OrderInvalidReason();
  static OrderPtr ReorderOrder(const OptString& orderID);

  // Locks: the locked order becomes the current order; a refused lock (or a reply without an
  // order) releases and clears the current order and gives false.
  static bool LockOrder(const OptString& orderID);
  static bool UnlockOrder();
  // How LockOrder sets the current order (the order it locked, or none): the order manager
  // installs its own at start (OrderManager::ConnectOrderClient), tests too. Without one a lock
  // only gives its answer. ResetForTests keeps it.
  using CurrentOrderHook = std::function<void(OrderPtr)>;
  static void SetCurrentOrderHook(CurrentOrderHook hook);

  // Creating orders. When the reply breaks off or cannot be read, the order this terminal
  // holds on the server is read and returned (the server has most likely created it); only
  // without one does the incomplete reply show its toast.
  static OrderPtr CreateOrder(const OptString& orderType, int32_t guests, const OptString& customer,
                              const OptString& customerName, const OptString& customerPhone,
                              const OptString& customerAddress, const Decimal& delivery_fee);
  static OrderPtr CreateDineinOrder(const OptString& staff, int32_t guests, const OptString& table,
                                    const OptString& customer, const OptString& customerPhone,
                                    const OptString& customerAddress, const Decimal& delivery_fee);

  // Attributes of the current order.
  static OrderPtr SetCustomer(const OptString& customerID, const OptString& customerName, const OptString& phone,
                              const OptString& address);
  static OrderPtr SetDeliveryFee(const Decimal& deliveryFee);
  static OrderPtr SetGuestNumber(int32_t guests);
  static OrderPtr SetOrderNote(const OptString& note);
  static OrderPtr MarkTaxExempt(const OptString& taxID);
  static OrderPtr UpdateOrderComp(const OptString& name);
  static OrderPtr UpdateOrderDiscount(const OptString& name, const OptString& type, const Decimal& value);
  static OrderPtr UpdateOrderSurcharge(const OptString& name, const OptString& type, const Decimal& value);
  static OrderPtr UpdateOrderType(const OptString& orderType, const OptString& tableName);
  static OrderPtr ReopenOrder(const OptString& orderID);
  static OrderPtr CombineOrders(std::vector<std::string> orders, const OptString& approvedBy);
  // True when the server answered with a non-empty text.
  static bool OrderIncrementPrintCount();
  static bool ChangeStaff(const OptString& staff);
  static bool SetOrderTable(const OptString& tableName);
  static bool SetOrderTips(const Decimal& tips);
  static bool MakeDeposit(const Decimal& deposit);
  static bool VoidOrder(const OptString& orderID, const OptString& voidReason, const OptString& voidBy,
                        const OptString& approvedBy, bool doPrint);
  static bool TransferItems(const OptString& toOrderID, const OptString& fromOrderID,
                            std::vector<std::string> orderDetails);
  static bool UpdateDueTime(const std::optional<DateTime>& time, int32_t minutes);
  static bool UpdateDueTime(const DueTimeRequest& request);

  // ---------------------------------------------------------------------------
  // Order lines of the current order.

  static OrderPtr CreateOrderDetail(const OptString& staff, int32_t menuID, int32_t itemID, const Decimal& value,
                                    int32_t seat);
  static OrderPtr UpdateOrderDetailVariant(const OptString& detailID, int32_t variantID);
  static OrderPtr ToggleOrderDetailType(std::vector<std::string> details, const OptString& orderType);
  static OrderPtr AddComboItem(const OptString& detailID, const OptString& comboSectionID, int32_t menuItemID,
                               const Decimal& value);
  static OrderPtr UpdateComboOrderDetailVariant(const OptString& detailID, const OptString& comboID,
                                                int32_t variantID);
  static OrderPtr ToggleModifierDetail(const OptString& detailID, int32_t modifierID);
  static OrderPtr ToggleComboModifierDetail(const OptString& comboDetailID, int32_t modifierID);
  static OrderPtr AddSpecialRequests(const std::vector<SpecialRequestRequest>& requests);
  static OrderPtr SetAsOrderBySeat();
  static OrderPtr SeparateItems();

  // Batch edits (silent on failure).
  static OrderPtr UpdateDetailSeats(const std::vector<SeatUpdateRequest>& requests);
  static OrderPtr UpdateDetailQuantities(const std::vector<UpdateItemQuantityRequest>& requests);
  static OrderPtr UpdateDetailPrices(const std::vector<PriceOverrideRequest>& requests);
  static OrderPtr SetOrderDetailNotes(const std::vector<UpdateNoteRequest>& request);
  static OrderPtr UpdateDetailComps(const std::vector<CompRequest>& request);
  static OrderPtr UpdateDetailDiscounts(const std::vector<DiscountRequest>& request);
  static OrderPtr ToggleDetailBreakLine(const std::vector<std::string>& detailIDs);
  static OrderPtr DeleteOrderDetails(const std::vector<DeleteItemRequest>& request);

  // Sending lines to the kitchen.
  static OrderPtr SendOrderDetails();
  static OrderPtr SendOrderDetails(const std::vector<std::string>& detailIDs);
  static OrderPtr ScheduledSendOrderDetails(const std::vector<DelaySendRequest>& requests);
  static void SendModifiedOrderDetails();

  // ---------------------------------------------------------------------------
  // Tenders on the current order.

  static OrderPtr PayCash(const Decimal& amount);
  static OrderPtr PayCitcon(const Decimal& amount);
  static OrderPtr PayCreditCard(const CreditTransactionNew& creditTransactionNew);
  static OrderPtr PayEBT(const CreditTransactionNew& creditTransactionNew);
  static OrderPtr Pay3rdParty(const OptString& customName, const Decimal& amount);
  static OrderPtr PayHouseComp(const OptString& note, const Decimal& amount);
  static OrderPtr PayCoupon(const OptString& couponType, const Decimal& value);
  static OrderPtr PayMembership(const OptString& customerID, const Decimal& amount);
  static OrderPtr PayHouseAccount(const OptString& customerID, const Decimal& amount);
  static OrderPtr PayGiftCard(const OptString& giftCardNumber, const Decimal& amount);
  static OrderPtr PayCertificate(std::vector<int32_t> certificateIDs);
  static OrderPtr PayVoucher(const OptString& voucherNumber);
  static OrderPtr PayVoucherRemove(const OptString& voucherNumber);  // silent
  static OrderPtr ApplyPromotion(const OptString& code);
  static OrderPtr RemovePromotion();  // silent
  static bool SetCashTips(const Decimal& tips);

  // ---------------------------------------------------------------------------
  // Floor, tables and parties.

  using Parties = std::vector<std::shared_ptr<Party>>;
  using Orders = std::vector<OrderPtr>;

  static std::shared_ptr<FloorSection> GetFloorPlan(const OptString& floorPlanID);
  // None when the reply is empty.
  static std::optional<std::vector<std::string>> GetTables();
  static bool HasTable(const OptString& name);

  static Parties GetParties();
  // Never none: an empty reply gives an empty party.
  static std::shared_ptr<Party> GetParty(const OptString& partyID);
  static Parties GetTableParties(const OptString& tableName);
  static std::shared_ptr<Party> GetOrderParty(const OptString& orderID);
  static Orders GetOrdersInParty(const OptString& partyID);
  static Orders GetOrdersSameParty(const OptString& orderID);
  static bool ClearParty(const OptString& partyID);
  static bool MarkCheckRequested();
  // A refusal shows the server's reply as an error toast.
  static bool CombineParties(const OptString& party, std::vector<std::string> combiningParties);
  static bool SetPartyTable(const OptString& partyID, const OptString& tableName);
  static bool CopyPartyToTables(const OptString& partyID, std::vector<std::string> tableNames);

  // Split checks of the current order: the orders of the split group afterwards, none after a
  // failure (shown as an error toast).
  static SimpleOrders GetSplitOrders(const OptString& orderGroupID);
  static std::optional<Orders> SplitSeat();
  static std::optional<Orders> SplitEvenly(int32_t count);
  static std::optional<Orders> SplitItem(std::vector<std::vector<std::string>> splits);
  static std::optional<Orders> SplitCustom(const std::vector<Decimal>& splits);

  // ---------------------------------------------------------------------------
  // Card transactions.

  using Transactions = std::vector<std::shared_ptr<CreditTransactionNew>>;
  using TransactionPtr = std::shared_ptr<CreditTransactionNew>;

  static Transactions GetCreditTransactions(const OptString& orderID);
  static Transactions GetCreditTransactions(const DateTime& start, const DateTime& end);
  static Transactions GetOpenCreditTransactions();
  // The same list, or none when it could not be read (no reply, or a reply that is not a list of
  // transactions), so a batch never takes an unreadable list for an empty one.
  static std::optional<Transactions> TryGetOpenCreditTransactions();
  static Transactions GetCardOrderCreditTransactions(const OptString& orderID);
  static TransactionPtr ReturnTransaction(const CreditTransactionNew& transaction);
  static TransactionPtr RefundTransaction(const CreditTransactionNew& trans);
  static TransactionPtr VoidTransaction(const OptString& posReferenceNumber);
  static TransactionPtr AdjustTip(const OptString& id, const Decimal& tipAmount);
  static bool MarkTipAdjusted(const OptString& posReferenceNumber);
  // The current local time when the server knows none.
  static DateTime GetLastBatchClose();
  static bool MarkBatchClosed(const std::vector<std::string>& successfulCloses);
  static bool MarkTransactionBatched(const OptString& referenceID);

  // Payouts.
  static std::shared_ptr<Payout> GetPayout(const OptString& payoutID);
  // None when the reply is empty.
  static std::optional<std::vector<std::shared_ptr<Payout>>> GetPayouts(const DateTime& date);
  static bool CreatePayout(const Payout& payout);
  static bool UpdatePayout(const Payout& payout);
  // staff: the authorising staff member, sent as given.
  static bool DeletePayout(const OptString& payout, const OptString& staff);

  // Reports.
  static OptString GetCloseOut(const DateTime& start, const DateTime& end, const OptString& nickName,
                               const OptString& staff, const OptString& terminal);
  static std::vector<std::shared_ptr<PosDailySummaryDetail>> GetSummaryOrders(const DateTime& start,
                                                                              const DateTime& end);
  static DateTime GetLastCloseOutTime();
  static bool DoCloseout();

  // Staff shifts. Any error is caught and shown as the translated "FailedRetrieveShift".
  static std::vector<std::shared_ptr<Shift>> GetAvailableShifts(int32_t staffID);
  static std::shared_ptr<AttendanceResponse> GetEmployeeShift(int32_t staffID);
  static bool IsShiftIn(int32_t staffID);
  static bool ClockIn(int32_t staffID, const OptString& shiftID);
  static bool ClockOut(int32_t staffID, const OptString& clockOutType);

  // Notifications and analytics.
  static std::vector<std::shared_ptr<NotificationDTO>> GetNotifications(bool isRead);
  static bool MarkNotificationRead(const OptString& id);
  // The smallest date-time when the server knows none.
  static DateTime GetLastSyncTime();

  // Online orders; the status changes act on the online order this terminal holds and show a
  // refusal as an error toast.
  static std::shared_ptr<OriginOrdersDTO> GetOnlineOrders();
  static bool MarkOriginInprogress(int32_t duration);
  static bool MarkOriginScheduled(int32_t duration);
  static bool MarkOriginCatering();
  static bool MarkOriginReady();
  static bool MarkOriginComplete();
  static bool MarkOriginReject(const OptString& reason, const OptString& explaination);
  static bool MarkOriginVoid(const OptString& reason, const OptString& explaination);

  // Reference data and terminals. GetData forwards a usable reply to the companion service
  // before decoding it.
  static std::shared_ptr<LocalInitData> GetData();
  static bool InvalidateData();
  static bool InvalidateFloor();
  static std::vector<std::string> GetTerminals();
  static OptString GetTerminalName();
  // GetTerminalName / SetTerminalName as the terminal-name service Globals uses (the requests
  // carry this terminal's identity in their pos_id header).
  static std::shared_ptr<TerminalNameService> TerminalNames();
  static bool SetTerminalName(const OptString& name);

  // ---------------------------------------------------------------------------
  // Card orders.

  using CardOrderPtr = std::shared_ptr<CardOrder>;

  // The reads catch every error: the toast "Failed to retrieve Card Order" and none (or an
  // empty list, which also records a "Cloud" telemetry event).
  static CardOrderPtr GetCardOrder();
  static CardOrderPtr GetCardOrder(const OptString& id);
  static std::vector<std::shared_ptr<GiftCardOrderDTO>> GetCardOrders(const DateTime& start, const DateTime& end);
  // A locked card order becomes the current card order; a refusal, an empty reply or a JSON
  // null gives false and leaves the current one as it was.
  static bool LockCardOrder(const OptString& id);
  static bool UnlockCardOrder();

  static CardOrderPtr CreateCardOrder(const OptString& cardOrderType, const OptString& customerID,
                                      const OptString& customerName, const OptString& customerPhone);
  // An absent balance goes as the bare name "balance".
  static CardOrderPtr CreateGiftCardDetail(const OptString& cardNumber, const Decimal& reloadAmt,
                                           const std::optional<Decimal>& currentBalance);
  static CardOrderPtr CreateMembershipDetail(const Decimal& reloadAmt, const Decimal& currentBalance);
  static CardOrderPtr CreateHouseAccountDetail(const Decimal& reloadAmt, const Decimal& currentBalance,
                                               const Decimal& creditLimit);
  static CardOrderPtr CreateCertificateDetail(int32_t certificateID);
  static CardOrderPtr SetCardDetailQuantity(const OptString& detailID, int32_t quantity);
  static CardOrderPtr SetCardDetailAmount(const OptString& detailID, const Decimal& amount);
  static CardOrderPtr SetCardDetailBalance(const OptString& detailID, const Decimal& balance);

  static bool SetCardOrderCustomer(const OptString& customerID);
  static CardOrderPtr RemoveExtraneousGiftCardDetails();  // silent
  static bool SetCardOrderTips(const Decimal& tips);
  static bool SetCardOrderCashTips(const Decimal& tips);
  static bool VoidCardInvoice(const OptString& id, const OptString& voidBy, const OptString& voidReason);

  static CardOrderPtr PayCardOrderCash(const Decimal& value);
  static CardOrderPtr PayCardOrderCitcon(const Decimal& value);
  static CardOrderPtr PayCardOrderCreditCard(const CreditTransactionNew& transaction);
  static CardOrderPtr PayCardOrderMembership(const OptString& customerID, const Decimal& value);
  static CardOrderPtr PayCardOrder3rdParty(const OptString& customName, const Decimal& amount);
  static CardOrderPtr PayCardOrderCoupon(const OptString& couponType, const Decimal& value);
  static CardOrderPtr PayCardOrderGiftCard(const OptString& giftCardNumber, const Decimal& value);
  static CardOrderPtr PayCardOrderHouseComp(const OptString& note, const Decimal& value);

  // ---------------------------------------------------------------------------
  // The order-server calls that records make themselves (tables of an order's party, payouts,
  // notifications). Installed when the class is first used; idempotent.
  static void InstallRecordApis();
};

}  // namespace velk
