/*
 * Sends a terminal's requests to the order server and turns the replies into orders, lists, texts
 * or plain yes/no answers. An endpoint method names a path, packs its arguments as query
 * parameters or a JSON body, and hands them to a request operation. These operations all pass
 * through Exchange and Send, which use the one client shared by all threads and count unanswered
 * requests per thread. The choice of operation decides whether a failure raises a toast or stays
 * silent; either way the caller gets none, null, an empty list or false. Changes that touch orders
 * by id may first ask an installed guard, and locking an order reports the result through an
 * installed hook.
 */
#include "services/CommunicationOrder.h"
#include "services/OrderChangeGuard.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "model/Globals.h"
#include "model/ToastEvents.h"

namespace velk {

namespace {

// The client and its time limits, created when the class is first used.
struct ClientState {
  // Covers the two members below, not the requests: RestServer copies the pointer out and the lock
  // is gone before anything is sent.
  std::mutex mutex;
  // Must stay declared before the client, because members are initialised in declaration order and
  // the client's initialiser reads the limits.
  http::Limits limits = CommunicationOrder::DefaultLimits();
  std::shared_ptr<const http::Client> client = http::Client::Create("http://localhost:5000", limits);
};

ClientState& State() {
  // Initialisation of a local static runs once even when several threads arrive together. The
  // initialiser must not reach State() again on the same thread, so InstallRecordApis may register
  // calls but must not send one.
  static ClientState state = [] {
    // The records' own order-server calls go through this client from its first use on.
    CommunicationOrder::InstallRecordApis();
    // A struct holding a mutex can be neither copied nor moved. Returning a temporary works
    // because it is built directly in the static; returning a named local would not compile.
    return ClientState{};
  }();
  return state;
}

using http::Verb;

// This thread's exchanges that got no answer, and the error toasts the client raised.
thread_local CommunicationOrder::Tally tally;

// One exchange with the order server. Without a client the request fails as an unreachable
// server would: no reply at all.
http::Response Send(Verb verb, std::string_view path, const QueryParams* params, const OptString* body) {
  // This is a shared copy, so an address change on another thread during the exchange does not
  // destroy the client in use here. The running request finishes against the old address and the
  // next one picks up the new.
  const auto client = CommunicationOrder::RestServer();
  if (!client) return {};
  std::string target(path);
  // An empty parameter list is treated like a missing one, so the path goes out without a trailing
  // '?'.
  if (params && !params->empty()) {
    target.push_back('?');
    target += BuildQuery(*params);
  }
  http::Request request;
  request.Method = verb;
  // Read anew for each request. Calls that name no order, such as GetOrder(), depend on this
  // header to tell the server which terminal is asking.
  request.Headers.push_back({"pos_id", Globals::UniqueID()});
  // Two levels can be absent: the pointer is null for operations that take no body, and the
  // optional is empty when the caller passed none. Either way the request keeps its default body.
  if (body && *body) request.Body = **body;
  return client->Send(target, std::move(request));
}

// The request operations must go through here rather than call Send directly, or their unanswered
// requests would be missing from ThisThreadsTally.
http::Response Exchange(Verb verb, std::string_view path, const QueryParams* params, const OptString* body) {
  http::Response r = Send(verb, path, params, body);
  if (r.Unanswered()) ++tally.Unanswered;
  return r;
}

// A success without a body gives an empty text, not none, so at this level none means failure.
// ReadRecord and ReadList then treat both alike.
OptString TextOf(const http::Response& r) {
  if (!r.IsSuccess()) return std::nullopt;
  return r.Body.value_or(std::string());
}

// Counting here lets a caller see, by comparing tallies, that the user has already been told about
// a failure.
void ToastText(const OptString& text) {
  ++tally.Toasts;
  ToastEvents::ErrorToastEvent(text);
}

void ToastIncomplete() { ToastText(Globals::GetTranslatedString(std::string(CommunicationOrder::ReplyIncompleteKey))); }

// The error toast of a failed reply: the server's own sentence for a refusal; a reply that
// broke off or could not be read, and no answer at all, are told in the terminal's words (a
// half-received text is never shown).
void Toast(const http::Response& r) {
  if (r.Unanswered()) {
    ToastText(CommunicationOrder::NoAnswerText());
  } else if (r.BrokeOff()) {
    ToastIncomplete();
  } else {
    ToastText(r.Body);
  }
}

// The form used by operations whose failure the user should see. The toast is raised before
// returning, so callers must not report the same failure again.
OptString TextOrToast(const http::Response& r) {
  if (r.IsSuccess()) return TextOf(r);
  Toast(r);
  return std::nullopt;
}

bool SuccessOrToast(const http::Response& r, bool toast) {
  if (r.IsSuccess()) return true;
  if (toast) Toast(r);
  return false;
}

// Evaluated at each call, so a request carries the nickname of whoever is signed in at that
// moment.
QueryParam StaffParam() { return QueryParam("staff", CurrentStaffNickName()); }

const QueryParam HasLocal("has_local", true);

using OrderPtr = CommunicationOrder::OrderPtr;

OrderPtr ReadOrder(const OptString& text) { return CommunicationOrder::ReadRecord<Order>(text); }

// The due-time dialog's answer as the server reads it.
struct DueTimeBody {
  // May stay empty: UpdateDueTime passes on whatever optional time it was given, along with the
  // minutes.
  std::optional<DateTime> DueTime;
  int32_t PrepMinutes = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("DueTime", &DueTimeBody::DueTime);
    m.Field("PrepMinutes", &DueTimeBody::PrepMinutes);
  }
};

// Creation answers with the new order, which the server has locked to this terminal. When
// that answer broke off or cannot be read, the order most likely exists all the same: it is
// read back as the order this terminal holds and carried on with, so none is left behind.
OrderPtr CreateOnServer(const QueryParams& params) {
  // The request is sent once and not repeated, since a second POST could create a second order.
  const http::Response r = Exchange(Verb::Post, "api/Order", &params, nullptr);
  if (r.IsSuccess()) {
    try {
      // Only a text that cannot be decoded throws and falls through to the read-back below. An
      // empty text gives null, which is returned at once.
      return ReadOrder(TextOf(r));
    } catch (const json::JsonError&) {
    }
  } else if (!r.BrokeOff()) {
    // A refusal or no answer at all ends here with its toast, without a read-back.
    Toast(r);
    return nullptr;
  }
  OrderPtr held;
  try {
    // GetOrder uses the silent GET, so a failed read-back raises no toast of its own and the user
    // sees at most the one below. An unreadable reply is swallowed for the same reason and leaves
    // held null.
    held = CommunicationOrder::GetOrder();
  } catch (const json::JsonError&) {
  }
  if (!held) ToastIncomplete();
  return held;
}

// None, an empty text and one made only of white space all count as blank; all_of is true for an
// empty range. The unsigned char parameter matters because isspace is undefined for negative
// values.
bool IsBlank(const OptString& s) {
  return !s || std::all_of(s->begin(), s->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// ---------------------------------------------------------------------------
// Connection.

http::Limits CommunicationOrder::DefaultLimits() {
  http::Limits limits;
  limits.Connect = ConnectTimeout;
  limits.Stall = StallTimeout;
  return limits;
}

std::string CommunicationOrder::ComposeAddress(std::string_view address) {
  std::string text(address);
  if (text.find(':') == std::string::npos) text += ":5000";
  std::string lower = text;
  // Only the copy used for the search is lowered; the address keeps the caller's spelling.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (lower.find("http") == std::string::npos) text.insert(0, "http://");
  return text;
}

bool CommunicationOrder::SetNewLocalIP(const OptString& newLocalServerURL) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!newLocalServerURL || newLocalServerURL->empty()) {
    state.client.reset();
    return true;
  }
  // Uses the stored limits rather than the defaults, so limits set through ResetForTests survive a
  // change of address.
  auto client = http::Client::Create(ComposeAddress(*newLocalServerURL), state.limits);
  // Returning before the assignment is what keeps the previous client in use after an unusable
  // address.
  if (!client) return false;
  state.client = std::move(client);
  return true;
}

// Returns a copy taken under the lock. Callers must check it for null, which is its value after
// SetNewLocalIP was given an empty address.
std::shared_ptr<const http::Client> CommunicationOrder::RestServer() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.client;
}

void CommunicationOrder::ResetForTests(http::Limits limits) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Stored as well as used below, so that clients created later by SetNewLocalIP get the same
  // limits.
  state.limits = limits;
  state.client = http::Client::Create("http://localhost:5000", limits);
}

std::optional<DateTime> CommunicationOrder::ReadDateTime(const OptString& text, bool removeQuotes) {
  // A failed request arrives here as none, so it gives no time rather than an exception.
  if (!text || text->empty()) return std::nullopt;
  std::string_view t(*text);
  if (removeQuotes) {
    while (!t.empty() && t.front() == '"') t.remove_prefix(1);
    while (!t.empty() && t.back() == '"') t.remove_suffix(1);
  }
  auto time = DateTime::TryParse(t);
  // Text made only of quotes passes the first check, is stripped to nothing and is then up to
  // TryParse. Whatever it rejects ends as the same exception type as a malformed JSON reply, so
  // callers need one handler.
  if (!time) throw json::JsonError("the reply is not a date and time", 0);
  return time;
}

std::string CommunicationOrder::NoAnswerText() { return Globals::GetTranslatedString(std::string(NoAnswerKey)); }

CommunicationOrder::Tally CommunicationOrder::ThisThreadsTally() { return tally; }

// An absent id becomes an empty segment, so the path then ends in its slash. Callers for whom that
// matters must test the id first, as ReorderOrder does.
std::string CommunicationOrder::Segment(const OptString& id) { return http::PercentEncode(id.value_or("")); }

// ---------------------------------------------------------------------------
// Request operations.

OptString CommunicationOrder::GET(std::string_view path) { return TextOf(Exchange(Verb::Get, path, nullptr, nullptr)); }

// Both GET forms are silent: a failure shows only as none and, when nothing answered, in the
// thread's tally.
OptString CommunicationOrder::GET(std::string_view path, const QueryParams& parameters) {
  return TextOf(Exchange(Verb::Get, path, &parameters, nullptr));
}

bool CommunicationOrder::GETBOOL(std::string_view path, bool toastResponse) {
  return SuccessOrToast(Exchange(Verb::Get, path, nullptr, nullptr), toastResponse);
}

OptString CommunicationOrder::POST(std::string_view path, const QueryParams& parameters) {
  return TextOrToast(Exchange(Verb::Post, path, &parameters, nullptr));
}

OptString CommunicationOrder::POSTBODY(std::string_view path, const QueryParam& parameter, const OptString& body) {
  const QueryParams params{parameter};
  return TextOrToast(Exchange(Verb::Post, path, &params, &body));
}

OptString CommunicationOrder::POSTBODY(std::string_view path, std::string jsonBody) {
  // Always holds a value, even for an empty string, so this form sets a body on the request in
  // every case.
  const OptString body(std::move(jsonBody));
  return TextOrToast(Exchange(Verb::Post, path, nullptr, &body));
}

bool CommunicationOrder::POSTBOOL(std::string_view path) {
  return Exchange(Verb::Post, path, nullptr, nullptr).IsSuccess();
}

// Silent, unlike the POST that returns text: a caller that gets false has to tell the user itself.
bool CommunicationOrder::POSTBOOL(std::string_view path, const QueryParams& parameters) {
  return Exchange(Verb::Post, path, &parameters, nullptr).IsSuccess();
}

bool CommunicationOrder::POSTBOOL(std::string_view path, std::string body, bool toastResponse) {
  const OptString b(std::move(body));
  return SuccessOrToast(Exchange(Verb::Post, path, nullptr, &b), toastResponse);
}

OptString CommunicationOrder::PUT(std::string_view path, const QueryParam& parameter, const OptString& body) {
  // Only PUT adds the prefix. The other operations, PUTBOOL included, expect the whole path, so
  // passing "api/..." here would double it.
  const std::string full = "api/" + std::string(path);
  const QueryParams params{parameter};
  return TextOrToast(Exchange(Verb::Put, full, &params, &body));
}

bool CommunicationOrder::PUTBOOL(std::string_view path, const OptString& body) {
  return SuccessOrToast(Exchange(Verb::Put, path, nullptr, &body), true);
}

// Silent on failure; PATCHBOOL is the variant that can raise a toast.
OptString CommunicationOrder::PATCH(std::string_view path, const OptString& body) {
  return TextOf(Exchange(Verb::Patch, path, nullptr, &body));
}

bool CommunicationOrder::PATCHBOOL(std::string_view path, const OptString& body, bool toastResponse) {
  return SuccessOrToast(Exchange(Verb::Patch, path, nullptr, &body), toastResponse);
}

OptString CommunicationOrder::DELETE(std::string_view path, const QueryParams& parameters) {
  return TextOf(Exchange(Verb::Delete, path, &parameters, nullptr));
}

OptString CommunicationOrder::DELETE(std::string_view path, const OptString& body) {
  return TextOf(Exchange(Verb::Delete, path, nullptr, &body));
}

bool CommunicationOrder::PatchWithoutBody(std::string_view path) {
  return Exchange(Verb::Patch, path, nullptr, nullptr).IsSuccess();
}

// ---------------------------------------------------------------------------
// Orders: reading.

OrderPtr CommunicationOrder::GetOrder() { return ReadOrder(GET("api/Order")); }

OptString CommunicationOrder::GetCurrentOrderString() { return GET("api/Order"); }

OrderPtr CommunicationOrder::GetOrder(const OptString& orderID) { return ReadOrder(GET("api/Order/" + Segment(orderID))); }

OptString CommunicationOrder::GetOrderString(const OptString& orderID) { return GET("api/Order/" + Segment(orderID)); }

// A failed request gives an empty list, the same as a period without orders; the tally can tell an
// unanswered one apart.
CommunicationOrder::SimpleOrders CommunicationOrder::GetOrders(const DateTime& start, const DateTime& end) {
  return ReadList<SimpleOrderDTO>(GET("api/Order/date", {{"start", start}, {"end", end}}));
}

CommunicationOrder::SimpleOrders CommunicationOrder::GetOrderByCustomer(const OptString& customerID) {
  return ReadList<SimpleOrderDTO>(GET("api/Order/customer", {{"customer_id", customerID}}));
}

CommunicationOrder::SimpleOrders CommunicationOrder::GetOrdersByPhone(const OptString& phone) {
  return ReadList<SimpleOrderDTO>(GET("api/Order/phone", {{"phone", phone}}));
}

OrderPtr CommunicationOrder::GetSequenceNumber() { return ReadOrder(GET("v2/Order/sequence-number")); }

std::optional<DateTime> CommunicationOrder::GetScheduleOrderTime(const OptString& orderID) {
  // The reply is parsed as it stands, with no quotes removed.
  return ReadDateTime(GET("api/Order/schedule", {{"order_id", orderID}}), false);
}

OptString CommunicationOrder::HoldOrder() { return GET("api/Order/hold"); }

// A failed request, an empty text, a JSON null and a verdict without a reason all give none, with
// no toast.
OptString CommunicationOrder::OrderInvalidReason() {
  const OptString text = GET("api/Order/is-valid");
  if (!text || text->empty()) return std::nullopt;
  // Decoding to a pointer rather than a value lets a JSON null come back as a null pointer, which
  // the next line tests.
  const auto verdict = Decode<std::shared_ptr<OrderInvalidResponse>>(*text);
  if (!verdict || !verdict->Reason || verdict->Reason->empty()) return std::nullopt;
  ToastEvents::ErrorToastEvent(verdict->Reason);
  // The id may itself be absent although the reason was shown, so none alone does not prove that
  // no toast appeared.
  return verdict->DetailID;
}

OrderPtr CommunicationOrder::ReorderOrder(const OptString& orderID) {
  // Keeps a blank id from turning the path into a bare "api/Order/reorder/". No request is sent
  // and no toast is raised.
  if (IsBlank(orderID)) return nullptr;
  return ReadOrder(GET("api/Order/reorder/" + Segment(orderID), {StaffParam()}));
}

// ---------------------------------------------------------------------------
// Locks.

namespace {
// Separate from the client's mutex, so installing a hook never waits for a client being created.
std::mutex currentOrderHookMutex;
CommunicationOrder::CurrentOrderHook currentOrderHook;
}  // namespace

void CommunicationOrder::SetCurrentOrderHook(CurrentOrderHook hook) {
  std::lock_guard lock(currentOrderHookMutex);
  currentOrderHook = std::move(hook);
}

namespace {
std::mutex changeGuardMutex;
OrderChangeGuard changeGuard;
}  // namespace

// Replaces the previous guard. An empty function removes it, after which MayChangeOrders allows
// everything.
void SetOrderChangeGuard(OrderChangeGuard guard) {
  std::lock_guard lock(changeGuardMutex);
  changeGuard = std::move(guard);
}

// Asks the installed guard whether these orders may be changed now. The list is taken by value
// because it is trimmed here, leaving the caller's own list intact for the request that follows.
bool MayChangeOrders(std::vector<std::string> orderIDs) {
  OrderChangeGuard guard;
  {
    // Only the copy is made under the lock. The guard runs after it is released, so it may take
    // its time, or even install another guard, without a deadlock.
    std::lock_guard lock(changeGuardMutex);
    guard = changeGuard;
  }
  // Callers turn an absent id into an empty string, which names no order. For example, ids "" and
  // "B" reach the guard as just "B"; if nothing is left, the guard is still called, with an empty
  // list.
  std::erase_if(orderIDs, [](const std::string& id) { return id.empty(); });
  return !guard || guard(orderIDs);
}

bool CommunicationOrder::LockOrder(const OptString& orderID) {
  // A reply that cannot be decoded throws here, before the hook runs, so the current order stays
  // as it was in that case.
  const OrderPtr order = ReadOrder(GET("api/Order/lock/" + Segment(orderID)));
  // A refused lock, and a reply that names no order, leave the terminal without a current
  // order (releasing the one it held).
  CurrentOrderHook setCurrent;
  {
    // Copied under the lock and called outside it, so the hook is free to call back into this
    // class, SetCurrentOrderHook included.
    std::lock_guard lock(currentOrderHookMutex);
    setCurrent = currentOrderHook;
  }
  // Called for null too: that is how a refused lock clears the current order, so the hook must
  // accept null.
  if (setCurrent) setCurrent(order);
  return order != nullptr;
}

// Gives only the server's answer. Unlike LockOrder it does not run the hook, so the current order
// on the terminal is left to the caller.
bool CommunicationOrder::UnlockOrder() { return GETBOOL("api/order/unlock", false); }

// ---------------------------------------------------------------------------
// Creating orders.

OrderPtr CommunicationOrder::CreateOrder(const OptString& orderType, int32_t guests, const OptString& customer,
                                         const OptString& customerName, const OptString& customerPhone,
                                         const OptString& customerAddress, const Decimal& delivery_fee) {
  // The signed-in staff member is sent, whereas CreateDineinOrder takes the staff name from its
  // caller.
  return CreateOnServer({StaffParam(),
                         {"order_type", orderType},
                         {"guests", guests},
                         {"customer_id", customer},
                         {"customer_name", customerName},
                         {"customer_phone", customerPhone},
                         {"customer_address", customerAddress},
                         {"delivery_fee", delivery_fee}});
}

OrderPtr CommunicationOrder::CreateDineinOrder(const OptString& staff, int32_t guests, const OptString& table,
                                               const OptString& customer, const OptString& customerPhone,
                                               const OptString& customerAddress, const Decimal& delivery_fee) {
  // The order type is fixed to "stay" here, and the table is part of the creation request, so no
  // separate SetOrderTable call is needed.
  return CreateOnServer({{"staff", staff},
                         {"order_type", "stay"},
                         {"guests", guests},
                         {"table_name", table},
                         {"customer_id", customer},
                         {"customer_name", customer},
                         {"customer_phone", customerPhone},
                         {"customer_address", customerAddress},
                         {"delivery_fee", delivery_fee}});
}

// ---------------------------------------------------------------------------
// Attributes of the current order.

OrderPtr CommunicationOrder::SetCustomer(const OptString& customerID, const OptString& customerName,
                                         const OptString& phone, const OptString& address) {
  // As with the other setters built on POST, a failure has already been shown as a toast when null
  // comes back. On success the returned order replaces the caller's copy.
  return ReadOrder(POST("api/Order/customer",
                        {{"customer_id", customerID}, {"name", customerName}, {"phone", phone}, {"address", address}}));
}

OrderPtr CommunicationOrder::SetDeliveryFee(const Decimal& deliveryFee) {
  return ReadOrder(POST("api/Order/delivery-fee", {{"delivery_fee", deliveryFee}}));
}

OrderPtr CommunicationOrder::SetGuestNumber(int32_t guests) {
  return ReadOrder(POST("api/Order/guests", {{"guests", guests}}));
}

OrderPtr CommunicationOrder::SetOrderNote(const OptString& note) {
  return ReadOrder(POST("api/Order/note", {{"note", note}}));
}

OrderPtr CommunicationOrder::MarkTaxExempt(const OptString& taxID) {
  return ReadOrder(POST("api/Order/tax-exempt", {{"tax_id", taxID}}));
}

OrderPtr CommunicationOrder::UpdateOrderComp(const OptString& name) {
  return ReadOrder(POST("api/Order/discount/comp", {StaffParam(), {"comp_name", name}}));
}

OrderPtr CommunicationOrder::UpdateOrderDiscount(const OptString& name, const OptString& type, const Decimal& value) {
  return ReadOrder(POST("api/Order/discount",
                        {StaffParam(), {"discount_name", name}, {"discount_type", type}, {"value", value}}));
}

OrderPtr CommunicationOrder::UpdateOrderSurcharge(const OptString& name, const OptString& type, const Decimal& value) {
  // The "v2" form carries the staff name inside the JSON body, where the discount and comp calls
  // send it as a query parameter.
  return ReadOrder(POSTBODY("v2/Order/surcharge", ObjectBody(SurchargeRequest(CurrentStaffNickName(), name, type, value))));
}

OrderPtr CommunicationOrder::UpdateOrderType(const OptString& orderType, const OptString& tableName) {
  return ReadOrder(POSTBODY("v2/Order/order-type", ObjectBody(UpdateOrderTypeRequest(orderType, tableName))));
}

OrderPtr CommunicationOrder::ReopenOrder(const OptString& orderID) {
  return ReadOrder(POST("api/Order/reopen", {{"order_id", orderID}}));
}

OrderPtr CommunicationOrder::CombineOrders(std::vector<std::string> orders, const OptString& approvedBy) {
  // The guard must be asked before the list is moved into the request below. A refusal sends
  // nothing and raises no toast here, so null has two possible causes.
  if (!MayChangeOrders(orders)) return nullptr;
  return ReadOrder(POSTBODY("v2/Order/combine", ObjectBody(CombineOrderRequest(std::move(orders), approvedBy))));
}

bool CommunicationOrder::OrderIncrementPrintCount() {
  // A success with an empty reply counts as false, because the server's text is what confirms the
  // new count.
  const OptString text = POST("api/Order/print", {});
  return text && !text->empty();
}

bool CommunicationOrder::ChangeStaff(const OptString& staff) { return POSTBOOL("api/Order/staff", {{"staff", staff}}); }

bool CommunicationOrder::SetOrderTable(const OptString& tableName) {
  return POSTBOOL("api/Order/table", {{"table_name", tableName}});
}

bool CommunicationOrder::SetOrderTips(const Decimal& tips) { return POSTBOOL("api/Order/tips", {{"tips", tips}}); }

bool CommunicationOrder::MakeDeposit(const Decimal& deposit) {
  return POSTBOOL("v2/Order/deposit", {{"deposit", deposit}});
}

bool CommunicationOrder::VoidOrder(const OptString& orderID, const OptString& voidReason, const OptString& voidBy,
                                   const OptString& approvedBy, bool doPrint) {
  // False can mean that the guard refused and nothing was sent, or that the server did not accept
  // the request. No toast is raised here in either case.
  if (!MayChangeOrders({orderID.value_or("")})) return false;
  return POSTBOOL("api/Order/void", {{"order_id", orderID},
                                     {"void_by", voidBy},
                                     {"void_reason", voidReason},
                                     {"authorized_by", approvedBy},
                                     {"print", doPrint}});
}

bool CommunicationOrder::TransferItems(const OptString& toOrderID, const OptString& fromOrderID,
                                       std::vector<std::string> orderDetails) {
  // Both orders change, one losing lines and the other gaining them, so the guard is asked about
  // both before anything is sent.
  if (!MayChangeOrders({toOrderID.value_or(""), fromOrderID.value_or("")})) return false;
  return POSTBOOL("api/Order/transfer-items",
                  ObjectBody(OrderTransferDetailRequest(toOrderID, fromOrderID, std::move(orderDetails))), false);
}

bool CommunicationOrder::UpdateDueTime(const std::optional<DateTime>& time, int32_t minutes) {
  // Sent as a JSON body, so an absent time can travel as null beside the minutes.
  return POSTBOOL("v2/Order/due-time", ObjectBody(DueTimeBody{time, minutes}), false);
}

bool CommunicationOrder::UpdateDueTime(const DueTimeRequest& request) {
  return UpdateDueTime(request.DueTime, request.PrepMinutes);
}

// ---------------------------------------------------------------------------
// Order lines.

OrderPtr CommunicationOrder::CreateOrderDetail(const OptString& staff, int32_t menuID, int32_t itemID,
                                               const Decimal& value, int32_t seat) {
  return ReadOrder(POSTBODY("v2/Details", ObjectBody(CreateDetailRequest(staff, menuID, itemID, value, seat))));
}

OrderPtr CommunicationOrder::UpdateOrderDetailVariant(const OptString& detailID, int32_t variantID) {
  return ReadOrder(POST("api/Details/variant", {{"detail_id", detailID}, {"variant_id", variantID}}));
}

// The line ids are taken by value and moved into the request, so a caller that is done with its
// list can move it in and avoid a copy.
OrderPtr CommunicationOrder::ToggleOrderDetailType(std::vector<std::string> details, const OptString& orderType) {
  return ReadOrder(POSTBODY("v2/Details/order-type", ObjectBody(DetailOrderTypeRequest(orderType, std::move(details)))));
}

OrderPtr CommunicationOrder::AddComboItem(const OptString& detailID, const OptString& comboSectionID,
                                          int32_t menuItemID, const Decimal& value) {
  return ReadOrder(POST("api/ComboDetail", {{"detail_id", detailID},
                                            {"item_id", menuItemID},
                                            {"item_value", value},
                                            {"combo_section_id", comboSectionID}}));
}

OrderPtr CommunicationOrder::UpdateComboOrderDetailVariant(const OptString& detailID, const OptString& comboID,
                                                           int32_t variantID) {
  return ReadOrder(POST("api/ComboDetail/variant",
                        {{"detail_id", detailID}, {"combo_detail_id", comboID}, {"variant_id", variantID}}));
}

OrderPtr CommunicationOrder::ToggleModifierDetail(const OptString& detailID, int32_t modifierID) {
  return ReadOrder(POST("api/Modifier/toggle", {{"detail_id", detailID}, {"modifier_id", modifierID}}));
}

OrderPtr CommunicationOrder::ToggleComboModifierDetail(const OptString& comboDetailID, int32_t modifierID) {
  // Shares its endpoint with ToggleModifierDetail. The "is_combo" flag tells the server that
  // detail_id names a line inside a combo, so leaving it out would address an ordinary line.
  return ReadOrder(POST("api/Modifier/toggle",
                        {{"detail_id", comboDetailID}, {"modifier_id", modifierID}, {"is_combo", "True"}}));
}

OrderPtr CommunicationOrder::AddSpecialRequests(const std::vector<SpecialRequestRequest>& requests) {
  return ReadOrder(POSTBODY("v2/specialrequest", ObjectBody(requests)));
}

// The empty list selects the POST form without a query string; the order is known only from the
// pos_id header.
OrderPtr CommunicationOrder::SetAsOrderBySeat() { return ReadOrder(POST("v2/Order/order-by-seat", {})); }

OrderPtr CommunicationOrder::SeparateItems() { return ReadOrder(POST("v2/Order/unmerge-items", {})); }

OrderPtr CommunicationOrder::UpdateDetailSeats(const std::vector<SeatUpdateRequest>& requests) {
  // This and the other batch edits use the silent PATCH or DELETE, so a null result is the only
  // sign of failure and the caller must report it.
  return ReadOrder(PATCH("v2/order/update/seats", ObjectBody(requests)));
}

OrderPtr CommunicationOrder::UpdateDetailQuantities(const std::vector<UpdateItemQuantityRequest>& requests) {
  return ReadOrder(PATCH("v2/order/update/quantities", ObjectBody(requests)));
}

OrderPtr CommunicationOrder::UpdateDetailPrices(const std::vector<PriceOverrideRequest>& requests) {
  return ReadOrder(PATCH("v2/order/update/prices", ObjectBody(requests)));
}

OrderPtr CommunicationOrder::SetOrderDetailNotes(const std::vector<UpdateNoteRequest>& request) {
  return ReadOrder(PATCH("v2/order/update/notes", ObjectBody(request)));
}

OrderPtr CommunicationOrder::UpdateDetailComps(const std::vector<CompRequest>& request) {
  return ReadOrder(PATCH("v2/order/update/comps", ObjectBody(request)));
}

OrderPtr CommunicationOrder::UpdateDetailDiscounts(const std::vector<DiscountRequest>& request) {
  return ReadOrder(PATCH("v2/order/update/discounts", ObjectBody(request)));
}

OrderPtr CommunicationOrder::ToggleDetailBreakLine(const std::vector<std::string>& detailIDs) {
  return ReadOrder(PATCH("v2/order/update/breaklines", ObjectBody(detailIDs)));
}

OrderPtr CommunicationOrder::DeleteOrderDetails(const std::vector<DeleteItemRequest>& request) {
  // Sends the items as a JSON body, using the DELETE form that takes one instead of query
  // parameters.
  return ReadOrder(DELETE("v2/order/delete/items", OptString(ObjectBody(request))));
}

OrderPtr CommunicationOrder::SendOrderDetails() { return ReadOrder(POST("api/Details/send/all", {HasLocal})); }

// Sends only the listed lines: the ids travel in the body and has_local in the query. The form
// without arguments goes to "send/all" instead.
OrderPtr CommunicationOrder::SendOrderDetails(const std::vector<std::string>& detailIDs) {
  return ReadOrder(POSTBODY("api/Details/send", HasLocal, ObjectBody(detailIDs)));
}

OrderPtr CommunicationOrder::ScheduledSendOrderDetails(const std::vector<DelaySendRequest>& requests) {
  return ReadOrder(POSTBODY("v2/Details/delay-send", ObjectBody(requests)));
}

// The result is dropped and POSTBOOL raises no toast, so a refusal goes unnoticed by the caller;
// an unanswered request still shows in the thread's tally.
void CommunicationOrder::SendModifiedOrderDetails() { POSTBOOL("v2/Details/send/modified", {HasLocal}); }

}  // namespace velk
