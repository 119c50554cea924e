#pragma once
// The client of the cloud back office (customers, loyalty, gift cards, certificates, vouchers,
// house accounts, the back-office images and the saved floor sections) and, as its second
// client, of the map web service.
//
// Every operation is static and synchronous: it blocks the calling thread until its one
// request ends (the reply, a failure, or the 10 s time-out of the cloud client), and it needs
// nothing of the waiting thread to finish, so a blocked UI thread is always released. A page
// that must keep painting meanwhile runs the call on a worker and awaits it (the application's
// task launcher); the return logs are written before the call returns.
//
// Requests carry the defaults of InitDefaults: the company and branch of the terminal settings
// as headers and again as query parameters, the device type and the bearer token of the last
// login, which is held in memory only. Replies are the envelope {code, message, data}, code 0
// meaning success. Ids that go into a path are percent-encoded as one segment.
//
// Only https addresses are used, except plain http to this machine (loopback), which the
// stand-in peers of the tests and the demo serve.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/BranchSettings.h"
#include "model/Customer.h"
#include "model/Enums.h"
#include "model/Floor.h"
#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "model/core/Json.h"
#include "model/core/Record.h"
#include "services/HttpTransport.h"
#include "services/MapService.h"
#include "services/QueryParam.h"

namespace velk {

// The cloud's reply envelope.
struct CloudCommunicationDTO {
  int32_t Code = 0;  // 0: success
  OptString Message;
  JsonText Data;     // the payload as it arrived; empty when absent or null

  template <class M>
  static void Describe(M& m) {
    m.Field("Code", &CloudCommunicationDTO::Code).Key("code");
    m.Field("Message", &CloudCommunicationDTO::Message).Key("message");
    m.Field("Data", &CloudCommunicationDTO::Data).Key("data");
  }
};

// The data of a successful login.
struct BranchWithToken {
  OptString Token;
  std::vector<std::shared_ptr<Branch>> Branches;

  template <class M>
  static void Describe(M& m) {
    m.Field("Token", &BranchWithToken::Token);
    m.Field("Branches", &BranchWithToken::Branches);
  }
};

// One picture of the back office's slideshow list.
struct Images2 {
  OptString ID;
  OptString ImageURL;
  int32_t Index = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Images2::ID);
    m.Field("ImageURL", &Images2::ImageURL);
    m.Field("Index", &Images2::Index);
  }
};

// An address that is not an absolute https address (or http to this machine).
class UriFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A request being built: the target relative to the client's address, the query and the
// lines of the return log (every header and query parameter in the order added, the
// "authorization" header left out).
struct CloudRequest {
  http::Request Request;
  std::string Path;  // base path + path
  QueryParams Query;
  std::vector<std::pair<std::string, std::string>> LogLines;

  void AddHeader(std::string name, std::string value, bool logged = true);
  void AddQuery(QueryParam parameter);
  // The target: Path and, when there is a query, "?" and the encoded query.
  std::string Target() const;
};

class CommunicationCloud {
 public:
  using Text = std::optional<std::string>;
  using Branches = std::vector<std::shared_ptr<Branch>>;
  using CustomerPtr = std::shared_ptr<Customer>;
  using Customers = std::vector<CustomerPtr>;

  static constexpr json::Style SERIALIZERSETTINGS = json::Style::Shared;
  static constexpr std::chrono::milliseconds Timeout{10'000};
  static constexpr std::string_view DefaultBasePath = "api/v1/";
  // Date-times in query values: the en-US general date and time form.
  static constexpr std::string_view QueryDateTimePattern = "M/d/yyyy h:mm:ss tt";
  // The map web service: its path under the configured address, and its time limit.
  static constexpr std::string_view GoogleBasePath = "maps/api/";
  static constexpr std::chrono::milliseconds MapTimeout{10'000};
  // Images at an absolute address (any host): the connection must be up within 10 s, and the
  // download may take 60 s at most.
  static constexpr std::chrono::milliseconds ImageConnectTimeout{10'000};
  static constexpr std::chrono::milliseconds ImageTimeout{60'000};
  // GetImage gives up for the rest of the run after this many failures in a row.
  static constexpr int32_t GiveUpAfter = 5;

  // ---------------------------------------------------------------------------
  // Connection.

  // Binds the cloud client to an absolute address, replacing the previous client, and installs
  // the customer-saving implementation of the records. Throws std::invalid_argument for an
  // empty address and UriFormatError for one that is not usable; the previous client stays.
  static void SetNewServerIP(const std::string& newLocalServerURL);
  // The client, or null before SetNewServerIP.
  static std::shared_ptr<const http::Client> CloudServer();
  // Stores the path with every blank removed, the slashes at both ends stripped and one "/"
  // appended.
  static void SetBasePath(std::string_view path);
  static std::string APIBASEPATH();
  static bool HasToken();
  // Adds the default headers and query parameters; nothing while no terminal settings are
  // loaded. Throws std::invalid_argument when the settings hold no company or branch id.
  static void InitDefaults(CloudRequest& request);

  // ---------------------------------------------------------------------------
  // Request operations; `path` is relative to the base path. Each makes exactly one attempt.
  // Failures while building a request (no client, settings without company or branch) and
  // while reading a 200 reply throw to the calling operation.

  // Status 200: the envelope's "data" as text (a string as itself, an object or array as
  // indented JSON, null as ""), after writing a return log when "code" is not "0". Any other
  // status: "".
  static std::string GET(std::string_view path, const QueryParams& parameters);
  // As GET, with the envelope's "data" decoded by `read` in the same pass, as it came: the
  // customer reads decode a reply of thousands of customers without re-writing it first.
  using DataReader = std::function<void(json::Reader&)>;
  static void GETAsItCame(std::string_view path, const QueryParams& parameters, const DataReader& read);
  template <class T>
  static std::vector<std::shared_ptr<T>> GETList(std::string_view path, const QueryParams& parameters) {
    std::vector<std::shared_ptr<T>> list;
    GETAsItCame(path, parameters, ListReader(list));
    return list;
  }
  template <class T>
  static std::shared_ptr<T> GETRecord(std::string_view path, const QueryParams& parameters) {
    std::shared_ptr<T> record;
    GETAsItCame(path, parameters, [&record](json::Reader& r) { json::Codec<std::shared_ptr<T>>::Read(r, record); });
    return record;
  }
  // A 2xx reply: its whole body. Otherwise the body (none without a reply) as an error toast,
  // and none.
  static Text POST(std::string_view path, const QueryParams& parameters);
  // As POST, with an optional query parameter and a JSON body when the body is not empty.
  static Text POSTBODY(std::string_view path, const Text& body, const std::optional<QueryParam>& parameter);
  // Status 200 and code "0". A code other than "0" writes a return log.
  static bool PUT(std::string_view path, const Text& body);
  // As PUT, the parameters sent as query parameters; a code other than "0" shows the
  // envelope's message as an error toast instead of a return log.
  static bool PUT(std::string_view path, const Text& body, const QueryParams& parameter);

  // Writes "<cloud|local>-return-log_<local time in ticks>" in the local folder (mode 0600):
  // "Target: {0}\n\nParameter\Body: \n{1}\n\nResponse: \n{2}". Failures are dropped.
  static void LogErrorAsync(bool isCloudServer, const std::string& target, const std::string& parameter,
                            const std::string& response);

  // Logs in; the branches the user may set the terminal up for. An empty list when the cloud
  // refuses (its message shown as an error toast); none after a failure ("UnableCommunicateServer").
  static std::optional<Branches> LoginAndGetAuth(const std::string& username, const std::string& password);

  // ---------------------------------------------------------------------------
  // Customers and loyalty. Each catches its failures: a "Cloud" telemetry event and the
  // failure value.

  static CustomerPtr GetCustomer(const Text& customerID);
  static Customers GetCustomers();
  static Customers GetCustomerBySearch(const Text& search);
  static std::vector<std::shared_ptr<SimpleCustomer>> GetCustomerByPhone(const Text& phone);
  static CustomerPtr SearchCustomerByIndentifiers(const Text& searchTerm);
  // Geocode the addresses, then create or update; the customer's addresses keep the positions.
  static bool CreateNewCustomer(Customer& customer);
  static bool UpdateCustomer(Customer& customer);
  static std::shared_ptr<Membership> GetCustomerWMembership(const Text& search);
  static std::shared_ptr<Membership> GetMembership(const Text& customerID);
  static bool NewLoyaltyMember(const Text& custID);
  static std::shared_ptr<RewardSetting> GetRewardSetting();
  static std::shared_ptr<CustomerRewardTransactionHistory> GetLoyaltyMemberHistory(
      const Text& id, LoyaltySort sortBy, bool ascending, int32_t page, uint32_t limit,
      const std::optional<DateTime>& date);
  static bool NewLoyaltyMemberHistory(const std::vector<std::shared_ptr<CustomerRewardTransaction>>& trans);
  // The member's latest `limit` transactions, newest first; none when the cloud cannot be read
  // (unlike GetLoyaltyMemberHistory, which answers an empty page then).
  static std::shared_ptr<CustomerRewardTransactionHistory> ReadLatestMemberHistory(const Text& customerID,
                                                                                   uint32_t limit);

  // ---------------------------------------------------------------------------
  // Gift cards, certificates, vouchers, house accounts, images, floor sections.

  static std::shared_ptr<GiftCard> GetGiftCard(const Text& s);
  static std::optional<std::vector<std::shared_ptr<GiftCardTranHistory>>> GetGiftCardHistory(const Text& x);
  static bool CreateGiftCard(const std::vector<std::shared_ptr<GiftCardDto>>& details);
  static bool AdjustGiftCard(const std::vector<std::shared_ptr<GiftCardDto>>& details);
  // Each certificate keeps only the summaries of the loaded branch; any failure gives an empty
  // list.
  static std::optional<std::vector<std::shared_ptr<Certificate>>> GetCertificates();
  static std::shared_ptr<Voucher> GetVoucher(const Text& vNumber);
  static std::shared_ptr<HouseAccountDTO> GetHouseAccount(const Text& input);
  // Without a start, six months before now; without an end, "EDate" goes without a value.
  static std::vector<std::shared_ptr<HouseAccountHistory>> GetHouseAccountHistory(
      const Text& customerID, const std::optional<DateTime>& startDate, const std::optional<DateTime>& endDate);
  // The account's transactions since `start`; none when the cloud cannot be read.
  static std::optional<std::vector<std::shared_ptr<HouseAccountHistory>>> ReadHouseAccountHistorySince(
      const Text& customerID, const DateTime& start);
  static bool NewHouseAccountHistory(const std::vector<std::shared_ptr<HouseAccountTransactionDTO>>& trans);
  static std::vector<std::shared_ptr<Images2>> GetPOSImages();
  // Downloads an image into the image folder (a temporary file renamed over the target). An
  // absolute http(s) address is fetched as it stands, a relative one from the cloud's address;
  // neither carries the defaults. A failure, or a name that is not a plain file name, raises the
  // handle-later toast and counts towards the give-up; after GiveUpAfter failures in a row no
  // further download is made in the run.
  static void GetImage(const Images& file);
  // Whether the image folder holds an item of that name; false for a name that is not a plain
  // file name. Throws when there is no image folder.
  static bool IsImagePresent(const Text& fileName);
  static bool SaveFloor(const std::shared_ptr<FloorDTO>& floorDTO);
  static int32_t GiveUpCounter();

  // A name that may be joined to the image folder: not empty, not "." or "..", at most 255
  // bytes, without "/", "\" or control characters.
  static bool IsPlainFileName(const Text& name);

  // ---------------------------------------------------------------------------
  // Map web service.

  // Binds the map client to the service's address (its path "maps/api/" is added), in place
  // of the installation setting; an empty address leaves no client (every map request then
  // fails as an unreachable service). Throws UriFormatError for an address that is not usable.
  static void SetGoogleServerIP(const std::string& address);
  // The map client: the one SetGoogleServerIP made or, failing that, one made on first use
  // from the installation setting MapServiceAddress; null without an address. Throws
  // UriFormatError when the setting is not a usable address.
  static std::shared_ptr<const http::Client> GoogleServer();
  // The terminal setting when it is not empty, else the branch's map key.
  static std::string GetGoogleAPIKey();
  // Status 200: the reply re-written as indented JSON; otherwise none. Failures throw.
  static Text GetGoogleGeocodeAddress(const Text& address);
  static Text GetGoogleAutoCompleteAddress(const Text& address, const std::string& token);
  // None for a blank address, an empty reply or no result.
  static std::shared_ptr<GoogleLatLng> GetLatAndLng(const Text& address);
  static std::shared_ptr<GoogleLocationResults> GetLocationData(const Text& address);
  // The suggested addresses; a missing session id is replaced by a new one.
  static std::vector<std::string> GetAutoCompleteAddress(const Text& address, const Text& sessionID);

  // ---------------------------------------------------------------------------
  // Helpers.

  // JSON text re-written with two-space indentation, numbers and key order as they came.
  // Throws json::JsonError for text that is not one JSON value.
  static std::string IndentJson(std::string_view json);
  // The text form of a JSON value as the envelope's readers take it: a string as itself,
  // null or nothing as "", an object or array as indented JSON, other values as written.
  static std::string ValueText(std::string_view json);
  // Reads a reply body's envelope in one pass, handing its "data" to `read` where it stands (a
  // "data" string to read the JSON text it holds; null or "" reads nothing); `code` gets the
  // reply's code. Throws json::JsonError for a body without code or data.
  static void ReadReplyData(std::string_view body, const DataReader& read, std::string* code = nullptr);
  template <class T>
  static DataReader ListReader(std::vector<std::shared_ptr<T>>& list) {
    return [&list](json::Reader& r) { json::Codec<std::vector<std::shared_ptr<T>>>::Read(r, list); };
  }
  // An id as one path segment.
  static std::string Segment(const Text& id);
  static std::string FormatQueryDateTime(const DateTime& value);
  static const char* LoyaltySortName(LoyaltySort sort);

  // Reply decoding: null / empty for an empty text; any failure throws.
  template <class T>
  static std::shared_ptr<T> ReadRecord(const std::string& text) {
    if (text.empty()) return nullptr;
    return json::Deserialize<std::shared_ptr<T>>(text);
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> ReadList(const std::string& text) {
    if (text.empty()) return {};
    return json::Deserialize<std::vector<std::shared_ptr<T>>>(text);
  }

  // Back to a fresh start: no cloud client, no token, the default base path, the give-up
  // counter at 0, no map client. `timeout` replaces the 10 s limit (tests shorten it).
  static void ResetForTests(std::chrono::milliseconds timeout = Timeout);
};

}  // namespace velk
