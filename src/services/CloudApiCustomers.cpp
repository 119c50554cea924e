// Cloud operations on customers and the loyalty programme.
#include "model/ToastEvents.h"
#include "model/core/Culture.h"
#include "model/utils/StringUtil.h"
#include "services/CloudApiInternal.h"
#include "services/CommunicationCloud.h"

namespace velk {

namespace {

using CC = CommunicationCloud;
using cloud_detail::Guarded;

// An absent text counts as blank; that test comes first so that the text is read only when there
// is one.
bool IsBlank(const OptString& text) { return !text || Culture::IsWhiteSpace(*text); }

// The ASCII letters and digits of a text, in order.
std::string LettersAndDigits(const OptString& text) {
  std::string out;
  // The explicit ranges keep the result independent of the locale and drop the bytes of any
  // non-ASCII letter. "O'Brien 12" becomes "OBrien12"; an absent text gives an empty one.
  for (char c : text.value_or(std::string()))
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) out.push_back(c);
  return out;
}

// The envelope of a writing call: false for no reply or an empty one, else whether code is 0.
bool Accepted(const OptString& reply, bool showMessage = false) {
  if (!reply || reply->empty()) return false;
  // Nothing is caught here: a failure while reading the envelope leaves through the caller's
  // Guarded, which turns it into false.
  const auto dto = json::Deserialize<CloudCommunicationDTO>(*reply);
  // Shown before the code is looked at, so the message of a refusal reaches the user as well as
  // that of a success.
  if (showMessage && dto.Message && !dto.Message->empty()) ToastEvents::InfoToastEvent(dto.Message);
  return dto.Code == 0;
}

// Places each address with a street before the customer is written, while there is a map key.
void GeocodeAddresses(Customer& customer) {
  for (const auto& address : customer.Addresses) {
    if (!address || IsBlank(address->Street())) continue;
    // The key is looked up only once an address with a street turns up. A blank key ends the whole
    // loop, since no later address could be placed either.
    if (Culture::IsWhiteSpace(CC::GetGoogleAPIKey())) return;
    // Absent parts become empty but keep their separating space: street "1 Main St" and postal
    // code "10001" alone give the two with three spaces between them.
    const std::string text = address->Street().value_or("") + " " + address->City().value_or("") + " " +
                             address->State().value_or("") + " " + address->PostalCode().value_or("");
    // Without a position the address keeps the coordinates it had. New ones go into the caller's
    // own record and stay there even when the write that follows fails.
    if (const auto position = CC::GetLatAndLng(text)) {
      address->Latitude = position->Lat;
      address->Longitude = position->Lng;
    }
  }
}

// Forwards the saving calls of the records to the static functions of CommunicationCloud. It holds
// no state, so one instance can serve all callers.
class CloudCustomerApi final : public ICustomerApi {
 public:
  bool CreateNewCustomer(Customer& customer) override { return CC::CreateNewCustomer(customer); }
  bool UpdateCustomer(Customer& customer) override { return CC::UpdateCustomer(customer); }
};

}  // namespace

std::shared_ptr<ICustomerApi> cloud_detail::MakeCustomerApi() {
  // Built on the first call, which the language makes thread-safe for a local static; later calls
  // share the same instance.
  static const auto api = std::make_shared<CloudCustomerApi>();
  return api;
}

CC::CustomerPtr CommunicationCloud::GetCustomer(const Text& customerID) {
  return Guarded("GetCustomer", CustomerPtr{}, [&] {
    // An absent or empty id is answered with none before any request goes out.
    if (!customerID || customerID->empty()) return CustomerPtr{};
    return GETRecord<Customer>("customers/" + Segment(customerID), {});
  });
}

CC::Customers CommunicationCloud::GetCustomers() {
  return Guarded("GetCustomers", Customers{}, [] {
    // Uses the same path as GetCustomerBySearch with the fixed term "1" and asks for 20 entries,
    // so the result is not the full customer list.
    return GETList<Customer>("customers/pos", {QueryParam("phone", "1"), QueryParam("limit", 20)});
  });
}

CC::Customers CommunicationCloud::GetCustomerBySearch(const Text& search) {
  return Guarded("GetCustomerBySearch", Customers{}, [&] {
    // The term travels as "phone" but keeps its letters, so names can be sent too. A term of
    // punctuation alone is sent as an empty text, not stopped here.
    return GETList<Customer>("customers/pos", {QueryParam("phone", LettersAndDigits(search)), QueryParam("limit", 20)});
  });
}

std::vector<std::shared_ptr<SimpleCustomer>> CommunicationCloud::GetCustomerByPhone(const Text& phone) {
  return Guarded("GetCustomerByPhone", std::vector<std::shared_ptr<SimpleCustomer>>{}, [&] {
    // Unlike GetCustomerBySearch, this reduces the term with StringUtil::ToNumeric, sends no limit
    // and reads SimpleCustomer records.
    return GETList<SimpleCustomer>("customers/pos/phone", {QueryParam("phone", StringUtil::ToNumeric(phone))});
  });
}

CC::CustomerPtr CommunicationCloud::SearchCustomerByIndentifiers(const Text& searchTerm) {
  // Failures are recorded under "SearchCustomer", which is the action to look for in the
  // telemetry.
  return Guarded("SearchCustomer", CustomerPtr{}, [&] {
    return GETRecord<Customer>("customers/find", {QueryParam("searchTerm", searchTerm)});
  });
}

bool CommunicationCloud::CreateNewCustomer(Customer& customer) {
  return Guarded("CreateNewCustomer", false, [&] {
    // Must come before the customer is serialized, or the body would lack the coordinates just
    // found.
    GeocodeAddresses(customer);
    const std::string body = json::Serialize(customer, SERIALIZERSETTINGS);
    return Accepted(POSTBODY("customers", body, std::nullopt), true);
  });
}

bool CommunicationCloud::UpdateCustomer(Customer& customer) {
  return Guarded("UpdateCustomerAsync", false, [&] {
    GeocodeAddresses(customer);
    const std::string body = IndentJson(json::Serialize(customer, SERIALIZERSETTINGS));
    QueryParams map;
    // The query stays empty unless HouseAccountStatus tests true.
    if (customer.HouseAccountStatus) map.emplace_back("update_houseaccount", true);
    // The result is what PUT returns; unlike in CreateNewCustomer, no envelope is read here and no
    // message is shown.
    return PUT("customers/" + Segment(customer.ID), body, map);
  });
}

std::shared_ptr<Membership> CommunicationCloud::GetCustomerWMembership(const Text& search) {
  return Guarded("GetMembership", std::shared_ptr<Membership>{}, [&]() -> std::shared_ptr<Membership> {
    if (IsBlank(search)) return nullptr;
    const std::string reply = GET("reward-customer/find", {QueryParam("searchTerm", search), QueryParam("withPhone", true)});
    // An empty object or array is no member.
    if (reply.size() < 3) return nullptr;
    // The service answers with a whole customer, of which only the membership is handed on. None
    // can thus mean a blank search, an empty reply, a customer without a membership or a failure.
    const auto customer = ReadRecord<Customer>(reply);
    return customer ? customer->CustomerMembership : nullptr;
  });
}

std::shared_ptr<Membership> CommunicationCloud::GetMembership(const Text& customerID) {
  return Guarded("GetMembership", std::shared_ptr<Membership>{}, [&]() -> std::shared_ptr<Membership> {
    if (IsBlank(customerID)) return nullptr;
    const std::string reply = GET("reward-customer/" + Segment(customerID), {});
    // "{}" and "[]" are two characters long, so both fall below the limit of three, as does an
    // empty reply. What is read next is the membership itself, not a customer around it.
    if (reply.size() < 3) return nullptr;
    return ReadRecord<Membership>(reply);
  });
}

bool CommunicationCloud::NewLoyaltyMember(const Text& custID) {
  return Guarded("NewLoyaltyMember", false, [&] { return Accepted(POST("reward-customer", {QueryParam("customer_id", custID)})); });
}

std::shared_ptr<RewardSetting> CommunicationCloud::GetRewardSetting() {
  // Does not give null: a failure or a reply without a record yields a default-made setting, which
  // the caller cannot tell from a real one holding the same values.
  return Guarded("GetRewardSetting", std::make_shared<RewardSetting>(), [] {
    auto setting = ReadRecord<RewardSetting>(GET("reward-setting", {}));
    return setting ? setting : std::make_shared<RewardSetting>();
  });
}

std::shared_ptr<CustomerRewardTransactionHistory> CommunicationCloud::GetLoyaltyMemberHistory(
    const Text& id, LoyaltySort sortBy, bool ascending, int32_t page, uint32_t limit,
    const std::optional<DateTime>& date) {
  using History = CustomerRewardTransactionHistory;
  return Guarded("GetLoyaltyMemberHistory", std::make_shared<History>(), [&] {
    if (!id || id->empty()) return std::make_shared<History>();
    // The limit is widened to int64_t so that a uint32_t above 2147483647 keeps its value.
    QueryParams params{QueryParam("customer_id", id), QueryParam("sortBy", LoyaltySortName(sortBy)),
                       QueryParam("ascending", ascending), QueryParam("page", page),
                       QueryParam("limit", int64_t(limit))};
    if (date) {
      // The filter spans the one day that holds the date: for 14 March 15:30 the bounds are 14
      // March and 15 March, both without the time of day.
      const DateTime day = date->Date();
      params.emplace_back("filterStartDate", FormatQueryDateTime(day));
      params.emplace_back("filterendDate", FormatQueryDateTime(day.AddDays(1)));
    }
    auto history = ReadRecord<History>(GET("reward-transaction", params));
    // As for the failure value above, callers get an empty history in place of null.
    return history ? history : std::make_shared<History>();
  });
}

std::shared_ptr<CustomerRewardTransactionHistory> CommunicationCloud::ReadLatestMemberHistory(const Text& customerID,
                                                                                             uint32_t limit) {
  using History = CustomerRewardTransactionHistory;
  // Unlike GetLoyaltyMemberHistory, this gives none when the history could not be read, so the
  // caller can tell that from a history without entries.
  return Guarded("ReadLatestMemberHistory", std::shared_ptr<History>(), [&]() -> std::shared_ptr<History> {
    if (!customerID || customerID->empty()) return nullptr;
    // Descending creation date and page 0 together ask for the newest `limit` entries.
    const QueryParams params{QueryParam("customer_id", customerID),
                             QueryParam("sortBy", LoyaltySortName(LoyaltySort::CreationDate)),
                             QueryParam("ascending", false), QueryParam("page", 0), QueryParam("limit", int64_t(limit))};
    const std::string reply = GET("reward-transaction", params);
    if (reply.empty()) return nullptr;
    return ReadRecord<History>(reply);
  });
}

bool CommunicationCloud::NewLoyaltyMemberHistory(const std::vector<std::shared_ptr<CustomerRewardTransaction>>& trans) {
  return Guarded("NewLoyaltyMemberHistory", false, [&] {
    // Nothing to send counts as done, so no empty array is posted.
    if (trans.empty()) return true;
    return Accepted(POSTBODY("reward-transaction/multi", json::Serialize(trans, SERIALIZERSETTINGS), std::nullopt));
  });
}

}  // namespace velk
