// Card transactions, payouts, reports, staff shifts, notifications, online orders and the
// branch's reference data, and the order-server calls that records make themselves.
#include <exception>
#include <mutex>

#include "model/Globals.h"
#include "model/NotificationApi.h"
#include "model/OrderTableApi.h"
#include "model/PayoutApi.h"
#include "model/TerminalSetting.h"
#include "model/ToastEvents.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationOrderInternal.h"
#include "services/CommunicationPrinter.h"

namespace velk {

using namespace order_detail;
using CO = CommunicationOrder;

namespace {

CO::TransactionPtr ReadTransaction(const OptString& text) { return CO::ReadRecord<CreditTransactionNew>(text); }

// A date-time reply (a JSON string), or the fallback for an empty one.
DateTime ReadTime(const OptString& text, const DateTime& fallback) {
  // The fallback is an ordinary argument, so it is evaluated on each call, even when the reply
  // holds a time. It covers only an empty optional; an exception raised while reading the text
  // passes through to the caller.
  return CO::ReadDateTime(text, true).value_or(fallback);
}

// The staff-shift calls show any error as the translated "FailedRetrieveShift".
template <class T, class F>
T ShiftCall(F&& call, T failure) {
  // Callers name T explicitly because a failure value such as {} or nullptr would not let the
  // compiler deduce the return type. The try block catches what derives from std::exception;
  // anything else propagates.
  try {
    // The callers' lambdas capture by reference, which holds because the call runs here, before
    // ShiftCall returns. Storing or deferring it would leave references to dead parameters.
    return call();
  } catch (const std::exception&) {
    ToastEvents::ErrorToastEvent(Globals::GetTranslatedString("FailedRetrieveShift"));
    return failure;
  }
}

// Online-order status bodies.
struct StaffBody {
  // The initializer runs for each new object, so StaffBody{} carries the nickname current at the
  // moment the request is built.
  OptString Staff = CurrentStaffNickName();

  template <class M>
  static void Describe(M& m) {
    m.Field("Staff", &StaffBody::Staff);
  }
};

struct DurationBody {
  // Duration comes first so that DurationBody{20} sets Duration to 20 and leaves Staff to its
  // initializer. Swapping the two fields would break that positional use.
  int32_t Duration = 0;
  OptString Staff = CurrentStaffNickName();

  template <class M>
  static void Describe(M& m) {
    m.Field("Duration", &DurationBody::Duration);
    m.Field("Staff", &DurationBody::Staff);
  }
};

struct ReasonBody {
  // Staff is the first of three fields of the same type, so callers that fill the other two by
  // position must pass the nickname as well. ReasonBody{reason, explaination} would still compile,
  // but would put the reason into Staff.
  OptString Staff = CurrentStaffNickName();
  OptString Reason;
  OptString Explaination;

  template <class M>
  static void Describe(M& m) {
    m.Field("Staff", &ReasonBody::Staff);
    m.Field("Reason", &ReasonBody::Reason);
    // The quoted text is the field's name in the request, so its spelling is part of the exchange
    // with the server and is independent of the C++ member's name.
    m.Field("Explaination", &ReasonBody::Explaination);
  }
};

struct TerminalNameBody {
  OptString ComputerName;
  OptString TerminalName;

  template <class M>
  static void Describe(M& m) {
    m.Field("ComputerName", &TerminalNameBody::ComputerName);
    m.Field("TerminalName", &TerminalNameBody::TerminalName);
  }
};

// The status becomes the last part of the route, so "ready" goes to
// v2/external-order/status/ready. The body has to be built to suit that status: a duration, a
// reason, or the staff name alone.
bool MarkOrigin(std::string_view status, const std::string& body) {
  return CO::PATCHBOOL("v2/external-order/status/" + std::string(status), body, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Card transactions.

CO::Transactions CO::GetCreditTransactions(const OptString& orderID) {
  return ReadList<CreditTransactionNew>(GET("api/CreditCard/transactions/order", {{"order_id", orderID}}));
}

CO::Transactions CO::GetCreditTransactions(const DateTime& start, const DateTime& end) {
  return ReadList<CreditTransactionNew>(GET("api/CreditCard/transactions/date", {{"start", start}, {"end", end}}));
}

CO::Transactions CO::GetOpenCreditTransactions() {
  return ReadList<CreditTransactionNew>(GET("api/CreditCard/transactions/unbatched"));
}

std::optional<CO::Transactions> CO::TryGetOpenCreditTransactions() {
  const OptString text = GET("api/CreditCard/transactions/unbatched");
  // Unlike GetOpenCreditTransactions, this lets a caller tell "no answer" from "nothing open":
  // missing or empty text and malformed JSON give nullopt, while a reply of [] gives an empty
  // list. The request sits outside the try, so an exception thrown by GET itself still reaches the
  // caller.
  if (!text || text->empty()) return std::nullopt;
  try {
    return Decode<Transactions>(*text);
  } catch (const json::JsonError&) {
    return std::nullopt;
  }
}

CO::Transactions CO::GetCardOrderCreditTransactions(const OptString& orderID) {
  return ReadList<CreditTransactionNew>(GET("api/CreditCard/transactions/card-order/" + Segment(orderID)));
}

CO::TransactionPtr CO::ReturnTransaction(const CreditTransactionNew& transaction) {
  // The argument is const and stays as it was; the outcome has to be taken from the returned
  // record. The staff parameter travels beside the body, not inside it.
  return ReadTransaction(POSTBODY("api/CreditCard/return", StaffParam(), SharedBody(transaction)));
}

CO::TransactionPtr CO::RefundTransaction(const CreditTransactionNew& trans) {
  return ReadTransaction(POSTBODY("api/CreditCard/refund", StaffParam(), SharedBody(trans)));
}

CO::TransactionPtr CO::VoidTransaction(const OptString& posReferenceNumber) {
  // The reference number is sent as transaction_id, the same parameter name that AdjustTip and
  // MarkTipAdjusted use.
  return ReadTransaction(POST("api/CreditCard/void", {StaffParam(), {"transaction_id", posReferenceNumber}}));
}

CO::TransactionPtr CO::AdjustTip(const OptString& id, const Decimal& tipAmount) {
  return ReadTransaction(POST("api/CreditCard/tip/adjust", {{"transaction_id", id}, {"tip", tipAmount}}));
}

bool CO::MarkTipAdjusted(const OptString& posReferenceNumber) {
  return POSTBOOL("api/CreditCard/tip/mark-adjusted", {{"transaction_id", posReferenceNumber}});
}

// With no time in the reply this returns the current time, so the result alone does not show
// whether a close was ever recorded.
DateTime CO::GetLastBatchClose() { return ReadTime(GET("api/CreditCard/batch"), DateTime::Now()); }

bool CO::MarkBatchClosed(const std::vector<std::string>& successfulCloses) {
  // Success means that the reply has text. The text is not decoded, so its content has no effect
  // on the result.
  return HasText(POSTBODY("api/CreditCard/batch", StaffParam(), ObjectBody(successfulCloses)));
}

bool CO::MarkTransactionBatched(const OptString& referenceID) {
  return PatchWithoutBody("api/CreditCard/batch/" + Segment(referenceID));
}

// ---------------------------------------------------------------------------
// Payouts.

std::shared_ptr<Payout> CO::GetPayout(const OptString& payoutID) {
  return ReadRecord<Payout>(GET("api/Payout/" + Segment(payoutID)));
}

std::optional<std::vector<std::shared_ptr<Payout>>> CO::GetPayouts(const DateTime& date) {
  const OptString text = GET("api/Payout", {{"date", date}});
  // A reply without text gives nullopt rather than an empty list. Decoding is not guarded here, so
  // malformed JSON throws to the caller, unlike in TryGetOpenCreditTransactions.
  if (!HasText(text)) return std::nullopt;
  return Decode<std::vector<std::shared_ptr<Payout>>>(*text);
}

bool CO::CreatePayout(const Payout& payout) {
  return HasText(POSTBODY("api/Payout", StaffParam(), SharedBody(payout)));
}

bool CO::UpdatePayout(const Payout& payout) { return HasText(PUT("Payout", StaffParam(), SharedBody(payout))); }

bool CO::DeletePayout(const OptString& payout, const OptString& staff) {
  // Both arguments have the same type, so passing them in the wrong order would compile: the
  // payout comes first and the staff second.
  return HasText(DELETE("api/Payout", QueryParams{{"staff", staff}, {"payout_id", payout}}));
}

// ---------------------------------------------------------------------------
// Reports.

OptString CO::GetCloseOut(const DateTime& start, const DateTime& end, const OptString& nickName,
                          const OptString& staff, const OptString& terminal) {
  // The reply is handed back as raw text, and interpreting it is left to the caller.
  return GET("api/Report/closeout", {{"start", start},
                                     {"end", end},
                                     {"closeout_by", nickName},
                                     {"closeout_for_staff", staff},
                                     {"closeout_for_terminal", terminal}});
}

std::vector<std::shared_ptr<PosDailySummaryDetail>> CO::GetSummaryOrders(const DateTime& start, const DateTime& end) {
  return ReadList<PosDailySummaryDetail>(GET("api/Report/summary/orders", {{"start_time", start}, {"end_time", end}}));
}

DateTime CO::GetLastCloseOutTime() { return ReadTime(GET("api/Report/last-closeout-time"), DateTime::Now()); }

// This shares its route with GetLastCloseOutTime; the HTTP verb alone separates performing the
// closeout from reading its time.
bool CO::DoCloseout() { return POSTBOOL("api/Report/last-closeout-time"); }

// ---------------------------------------------------------------------------
// Staff shifts.

std::vector<std::shared_ptr<Shift>> CO::GetAvailableShifts(int32_t staffID) {
  using List = std::vector<std::shared_ptr<Shift>>;
  // Reading the list happens inside the lambda, so a decoding error shows the same message as a
  // failed request. The caller then gets an empty list, which looks the same as having no shifts.
  return ShiftCall<List>([&] { return ReadList<Shift>(GET("v2/staff/available-shifts/" + std::to_string(staffID))); },
                         {});
}

std::shared_ptr<AttendanceResponse> CO::GetEmployeeShift(int32_t staffID) {
  return ShiftCall<std::shared_ptr<AttendanceResponse>>(
      [&] { return ReadRecord<AttendanceResponse>(GET("v2/Staff/shift/" + std::to_string(staffID))); }, nullptr);
}

bool CO::IsShiftIn(int32_t staffID) {
  // False stands both for "not clocked in" and for a call that threw; in the second case the error
  // message is shown too.
  return ShiftCall<bool>([&] { return GETBOOL("api/staff/is-shift-in/" + std::to_string(staffID), true); }, false);
}

bool CO::ClockIn(int32_t staffID, const OptString& shiftID) {
  // The message appears only when something throws. If POSTBOOL simply returns false, ShiftCall
  // passes that on silently, so callers still have to check the result. ClockOut behaves the same
  // way.
  return ShiftCall<bool>(
      [&] { return POSTBOOL("v2/Staff/shift-in", ObjectBody(ClockInRequest(staffID, shiftID)), false); }, false);
}

bool CO::ClockOut(int32_t staffID, const OptString& clockOutType) {
  return ShiftCall<bool>(
      [&] { return POSTBOOL("v2/Staff/shift-out", ObjectBody(ClockOutRequest(staffID, clockOutType)), false); },
      false);
}

// ---------------------------------------------------------------------------
// Notifications and analytics.

std::vector<std::shared_ptr<NotificationDTO>> CO::GetNotifications(bool isRead) {
  return ReadList<NotificationDTO>(GET("v2/Notification", {{"is_read", isRead}}));
}

bool CO::MarkNotificationRead(const OptString& id) {
  return PatchWithoutBody("v2/notification/mark-read/" + Segment(id));
}

// The fallback here is the earliest time, not the current one as for batches and closeouts, so a
// missing answer reads as a sync very long ago.
DateTime CO::GetLastSyncTime() { return ReadTime(GET("api/Analytics/last-sync-time"), DateTime::MinValue()); }

// ---------------------------------------------------------------------------
// Online orders.

std::shared_ptr<OriginOrdersDTO> CO::GetOnlineOrders() { return ReadRecord<OriginOrdersDTO>(GET("v2/external-order")); }

bool CO::MarkOriginInprogress(int32_t duration) {
  return MarkOrigin("inprogress", ObjectBody(DurationBody{duration}));
}

bool CO::MarkOriginScheduled(int32_t duration) { return MarkOrigin("scheduled", ObjectBody(DurationBody{duration})); }

bool CO::MarkOriginCatering() { return MarkOrigin("catering", ObjectBody(StaffBody{})); }

bool CO::MarkOriginReady() { return MarkOrigin("ready", ObjectBody(StaffBody{})); }

bool CO::MarkOriginComplete() { return MarkOrigin("completed", ObjectBody(StaffBody{})); }

bool CO::MarkOriginReject(const OptString& reason, const OptString& explaination) {
  return MarkOrigin("rejected", ObjectBody(ReasonBody{CurrentStaffNickName(), reason, explaination}));
}

bool CO::MarkOriginVoid(const OptString& reason, const OptString& explaination) {
  return MarkOrigin("void", ObjectBody(ReasonBody{CurrentStaffNickName(), reason, explaination}));
}

// ---------------------------------------------------------------------------
// Reference data and terminals.

std::shared_ptr<LocalInitData> CO::GetData() {
  const auto settings = Globals::TerminalSettings();
  // Terminal settings may be null. Both IDs are then sent as nullopt and the request still goes
  // out.
  const OptString branch = settings ? settings->BranchID : std::nullopt;
  const OptString company = settings ? settings->CompanyID : std::nullopt;
  const OptString text = GET("api/data", {{"branch_id", branch}, {"company_id", company}});
  // Fewer than three characters cannot hold useful data: {} and [] have two. Such replies return
  // null before anything is forwarded to the printer service.
  if (!text || text->size() < 3) return nullptr;
  // The companion service prints from the reply as it came.
  CommunicationPrinter::SendBranchData(text);
  // Decoding comes after forwarding, so the companion service has already been handed the text
  // even if this throws.
  return Decode<std::shared_ptr<LocalInitData>>(*text);
}

bool CO::InvalidateData() { return GETBOOL("api/data/invalidate", false); }

bool CO::InvalidateFloor() { return GETBOOL("v2/data/invalidate/floor", false); }

std::vector<std::string> CO::GetTerminals() {
  const OptString text = GET("api/Data/terminals");
  if (!HasText(text)) return {};
  return Decode<std::vector<std::string>>(*text);
}

namespace {
// Adapter that ignores the identifier it is given: both methods end up using Globals::UniqueID(),
// so they read and rename this terminal whatever is passed in.
class OrderServerTerminalNames final : public TerminalNameService {
 public:
  std::optional<std::string> GetTerminalName(const std::string&) override { return CO::GetTerminalName(); }
  bool UpdateTerminalName(const std::string&, const std::string& newName) override { return CO::SetTerminalName(newName); }
};
}  // namespace

// The object holds no state, so a fresh instance per call is equivalent to a shared one.
std::shared_ptr<TerminalNameService> CO::TerminalNames() { return std::make_shared<OrderServerTerminalNames>(); }

OptString CO::GetTerminalName() { return GET("api/data/terminal", {{"computer_name", Globals::UniqueID()}}); }

bool CO::SetTerminalName(const OptString& name) {
  return PUTBOOL("v2/data/terminal", ObjectBody(TerminalNameBody{Globals::UniqueID(), name}));
}

// ---------------------------------------------------------------------------
// The calls records make themselves.

namespace {

// One stateless object serves three interfaces, forwarding each call to the static functions above
// so that records reach the order server through the same code as other callers.
class RecordApis final : public IOrderTableApi, public IPayoutApi, public INotificationApi {
 public:
  std::optional<OrderPartyRef> GetOrderParty(const std::optional<std::string>& orderID) override {
    const auto party = CO::GetOrderParty(orderID);
    // A missing party stays nullopt; otherwise the party is reduced to its ID, the one value
    // OrderPartyRef is given here.
    if (!party) return std::nullopt;
    return OrderPartyRef{party->ID};
  }
  bool SetPartyTable(const std::optional<std::string>& partyID, const std::string& tableName) override {
    return CO::SetPartyTable(partyID, tableName);
  }
  // The CO:: prefix is essential. A bare CreatePayout(payout) would find this member and call
  // itself without end; the same goes for the other forwarding methods.
  bool CreatePayout(const Payout& payout) override { return CO::CreatePayout(payout); }
  bool UpdatePayout(const Payout& payout) override { return CO::UpdatePayout(payout); }
  bool DeletePayout(const std::optional<std::string>& payoutID, const std::string& staff) override {
    return CO::DeletePayout(payoutID, staff);
  }
  bool MarkNotificationRead(const std::optional<std::string>& id) override { return CO::MarkNotificationRead(id); }
};

}  // namespace

void CO::InstallRecordApis() {
  // The body runs once per process, and concurrent callers wait until it has finished. A slot
  // emptied later is not refilled by calling this again.
  static std::once_flag once;
  std::call_once(once, [] {
    const auto apis = std::make_shared<RecordApis>();
    // Each slot is tested separately, so an implementation installed earlier is kept while the
    // remaining slots get the shared object. A replacement therefore has to be set before this
    // runs, or set explicitly afterwards.
    if (!OrderTableApi::Get()) OrderTableApi::Set(apis);
    if (!PayoutApi::GetPayoutApi()) PayoutApi::SetPayoutApi(apis);
    if (!NotificationApi::Get()) NotificationApi::Set(apis);
  });
}

}  // namespace velk
