/*
 * Answers the cloud's HTTP requests from an in-memory JSON store, seeded with demo records for the
 * company and first branch of the reference data. Handle takes the mutex and serves pictures
 * itself; other paths go through Route, by their first segment, to one handler per area, which
 * reads and changes the store through Items. Results and business refusals leave through Envelope
 * as a code, message and data, which a scripted envelope can override; malformed bodies and
 * unknown paths get plain 400 and 404 replies instead. Batch postings are worked out on copies and
 * stored only when the whole batch passes.
 */
#include "standins/CloudServer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "model/core/Base64.h"
#include "model/core/DateTime.h"
#include "model/core/Guid.h"
#include "standins/BranchCatalog.h"
#include "standins/Money.h"

namespace velk::standins {

namespace {

using Json = CloudServer::Json;

// The demo pictures: a round logo on a transparent ground (with a soft edge) and a checked
// tile for every other picture.
constexpr std::string_view DemoLogoPng =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAYAAACqaXHeAAABpElEQVR42u2bMXLDIBBFVXGHtKo8o3twkG1VM5OKE+QoqnUGXUQu"
    "uUJCZrby2Am7AoTwL37jsWD/AwGCZbjZr+GdNQAAAABATY1RNoqiXJRnOf7N8n+6ATCxuTUqRH0nKvAzjsu4FAATNUdtAsP/aeMy"
    "TcsADHfnkNH4s57hc4LIZf73/d0LGn/UznWeDuAjaqlo/FELx3AKACtt9fvnLUmK3mBrA6DcpjPAoFoA5hrGlSDm0gCotnEFCCoF"
    "wOYwX6MMyZggGe13bdDaUf5AuXvq7JAKYNEEmWu6U9ax5AJA0sBKzfuK+ugoACPt+qUXP4pXwRwB4Fsyr6zbawGYVx82Z5pXxBD+"
    "6gWqBc/Z5hVxzBoAW6utr4hlkwKYWm99RTyTBIBrvfUVMTkJgPUKrS+Ma5UACB0CCKkAxqt0f0VsYwoAe6XWF8ZnUwBQxwAoBYDr"
    "GIBLAeA7BuABAK8ABkFMg1gIYSmMjyF8DmNDBFti2BTFtjgORnA0hsNRHI8jQQIpMkiSQpocEiWRKotkaaTL48IErszg0hSuzeHi"
    "JAAAwPvpBzAU9ig5DZqsAAAAAElFTkSuQmCC";
constexpr std::string_view DemoPicturePng =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAYAAACqaXHeAAAAfUlEQVR42u3aMQ0AIAwEQIShBCVIrBwcgIgOBHrDz5/e+GlbMXcm"
    "MXoqt/sbAAAAAAAAAAAAAAAAAAAAUBDg9QOy/QAAAAAAAAAAAAAAAAAAAEBFAIsQAAAAAAAAAAAAAAAAAAAA4D/AIgQAAAAAAAAA"
    "AAAAAAAAAAB8D3AAPEJilVeo3GAAAAAASUVORK5CYII=";

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Strips the punctuation of a typed phone number: "(503) 555-0101" gives "5035550101", the form
// the customer rows store.
std::string Digits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

// A missing key, a null and a value of another type all read as an empty string, so callers can
// compare fields without checking them first.
std::string TextOf(const Json& value, const char* key) {
  const auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An empty needle matches nothing here, whereas std::string::find would find it at position 0 of
// any text.
bool ContainsIgnoreCase(const std::string& haystack, const std::string& needle) {
  return !needle.empty() && Lower(haystack).find(Lower(needle)) != std::string::npos;
}

// Folds a parameter that is absent and one that is present without a value into the same empty
// string. Code that must tell whether a parameter was sent asks the request itself, as the reward
// history does for its filter.
std::string Param(const RecordedRequest& r, std::string_view name) {
  const auto p = r.Param(name);
  return p && *p ? **p : std::string();
}

// Tells only whether the body parses. A bare number or null is valid JSON too, so callers still
// check for the object or array they need.
std::optional<Json> ParseBody(const RecordedRequest& r) {
  try {
    return Json::parse(r.Body);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

// These two replies bypass Envelope, so a scripted envelope neither changes them nor is used up by
// them.
Reply BadRequest(std::string text) { return Reply::Text(400, std::move(text)); }
Reply NotFound() { return Reply::Text(404, "no such resource"); }

// "5035550101" as "503-555-0101", as the customer rows show a phone.
std::string PhoneText(const std::string& digits) {
  std::string text = digits;
  // Both hyphens are placed from the end, the last one first. "5035550101" becomes "503555-0101",
  // now 11 long, and the second goes in at 11 - 8 = 3; the 8 covers four digits, the hyphen and
  // three digits. Longer numbers keep their extra digits in front.
  if (text.size() > 7) {
    text.insert(text.size() - 4, "-");
    text.insert(text.size() - 8, "-");
  } else if (text.size() == 7) {
    text.insert(3, "-");
  }
  // Fewer than seven digits come back unchanged.
  return text;
}

bool CustomerMatches(const Json& c, const std::string& term) {
  // Without this an empty term would equal the empty text that TextOf returns for a customer with
  // no card or e-mail.
  if (term.empty()) return false;
  // The phone is compared only when the term is digits throughout, which the equal sizes show:
  // "5035550101" can match, "503-555-0101" cannot. Phone, ID and card number must match whole; the
  // e-mail ignores case.
  const std::string digits = Digits(term);
  for (const auto& phone : c.value("PhoneNumbers", Json::array()))
    if (!digits.empty() && digits.size() == term.size() && TextOf(phone, "Phone") == digits) return true;
  return TextOf(c, "ID") == term || Lower(TextOf(c, "Email")) == Lower(term) || TextOf(c, "VipCardID") == term;
}

// The loose counterpart of CustomerMatches: parts of a phone, name or e-mail are enough, and an
// empty search lists everyone. The phone is searched for the text as typed, so hyphens in it
// prevent a phone hit.
bool CustomerSearchHit(const Json& c, const std::string& search) {
  if (search.empty()) return true;
  for (const auto& phone : c.value("PhoneNumbers", Json::array()))
    if (TextOf(phone, "Phone").find(search) != std::string::npos) return true;
  return ContainsIgnoreCase(TextOf(c, "FName"), search) || ContainsIgnoreCase(TextOf(c, "LName"), search) ||
         ContainsIgnoreCase(TextOf(c, "Email"), search);
}

// Dates in a query string come in this month-first, 12-hour form, such as "4/2/2024 6:00:00 PM",
// while the stored records hold ISO text and are read by RecordDate.
std::optional<DateTime> QueryDate(const std::string& text) {
  return DateTime::TryParseExact(text, "M/d/yyyy h:mm:ss tt");
}

std::optional<DateTime> RecordDate(const Json& record, const char* key) { return DateTime::TryParseIso(TextOf(record, key)); }

// Text that is empty, not a number or too large for stoul gives the fallback, so a bad page or
// limit does not fail the request.
std::size_t Number(const std::string& text, std::size_t fallback) {
  try {
    return text.empty() ? fallback : std::size_t(std::stoul(text));
  } catch (const std::exception&) {
    return fallback;
  }
}

Json Page(const Json& items, std::size_t page, std::size_t limit) {
  Json out = Json::array();
  // Pages count from 1, and page 0 is taken as page 1 so that the subtraction cannot wrap round.
  // Page 2 with a limit of 20 starts at index 20; a start past the end gives an empty array.
  const std::size_t start = (page > 0 ? page - 1 : 0) * limit;
  for (std::size_t i = start; i < items.size() && i < start + limit; ++i) out.push_back(items[i]);
  return out;
}

// The reward history counts its pages from 0.
Json PageFromZero(const Json& items, std::size_t page, std::size_t limit) {
  Json out = Json::array();
  // Page 1 with a limit of 20 starts at index 20 here, where Page would start at 0.
  const std::size_t start = page * limit;
  for (std::size_t i = start; i < items.size() && i < start + limit; ++i) out.push_back(items[i]);
  return out;
}

constexpr int RedeemActivity = 1;
constexpr int VoidActivity = 5;
// A marker, not an amount: Rewards tests for it together with VoidActivity before it would add the
// points to a balance.
constexpr int VoidAllPoints = -999999;

// A missing field counts as 0, and so does one that CentsOf cannot read. Sums are done in whole
// cents and turned back by MoneyJson when stored.
Cents Money(const Json& record, const char* key) {
  const auto it = record.find(key);
  return it == record.end() ? 0 : CentsOf(*it).value_or(0);
}

// Each top-level key is a collection name that Items, Collection and SetCollection use, so a new
// collection has to start here, even if empty like "floorSections". The figures agree with each
// other: Ann's 240 points are her transactions of 200 and 40, and her house account's 80.00 plus
// 40.50 gives 120.50, leaving 379.50 of the 500.00 limit. Seed fills in the %...% marks before
// parsing.
const char* SeedText = R"({
  "customers": [
    {"ID": "cust-ann", "CompanyID": "%COMPANY%", "BranchID": "%BRANCH%", "FName": "Ann", "LName": "Lee",
     "Email": "ann@example.com", "Gender": "F", "Birthday": "1990-04-12T00:00:00",
     "CustomerMembershipID": "mem-ann", "CreateDate": "2023-03-01T10:00:00", "LastActive": "2024-05-01T19:30:00",
     "IsDeleted": false,
     "CustomerMembership": {"ID": "mem-ann", "CustomerID": "cust-ann", "Points": 240, "PrepaidAmt": 15.0,
                            "RewardLv": {"Name": "Gold"}},
     "Visits": 12, "Spending": 310.4, "SpendingCount": 12, "HouseAccountStatus": true,
     "HouseAccountNumber": "HA-1001", "HouseAccountTotalCreditLimit": 500.0, "HouseAccountReportDate": 1,
     "HouseAccountCurrentBalance": 120.5, "Notes": "Prefers a window table", "VipCardID": "7000123412341234",
     "OrderChannel": "pos",
     "PhoneNumbers": [{"ID": 1, "Phone": "5035550101", "Extension": "", "CustomerID": "cust-ann"}],
     "Addresses": [{"ID": 1, "CustomerID": "cust-ann", "Street": "12 Main St", "City": "Portland", "State": "OR",
                    "PostalCode": "97205", "Organization": "", "Address2": "", "Latitude": 45.5202,
                    "Longitude": -122.6742}]},
    {"ID": "cust-bob", "CompanyID": "%COMPANY%", "BranchID": "%BRANCH%", "FName": "Bob", "LName": "Chan",
     "Email": "bob@example.com", "CreateDate": "2023-08-14T12:00:00", "LastActive": "2024-04-20T12:15:00",
     "IsDeleted": false, "CustomerMembership": null, "Visits": 3, "Spending": 58.75, "SpendingCount": 3,
     "HouseAccountStatus": false, "OrderChannel": "online",
     "PhoneNumbers": [{"ID": 2, "Phone": "5035550102", "Extension": "12", "CustomerID": "cust-bob"}],
     "Addresses": []}
  ],
  "rewardSetting": {
    "CompanyID": "%COMPANY%",
    "RewardCredits": [{"ID": "rc-5", "RewardSettingID": "rs-1", "Title": "$5 credit", "Amount": 5.0, "Points": 100}],
    "RewardDiscounts": [{"ID": "rd-dumplings", "RewardSettingID": "rs-1", "Title": "Free dumplings", "Points": 150,
                         "Percentage": 100.0, "MaxDiscount": 9.5,
                         "DiscountItems": [{"RewardSettingDiscountID": "rd-dumplings", "MenuItemID": 11}]}]
  },
  "rewardTransactions": [
    {"ID": "rt-1", "CustomerID": "cust-ann", "BranchID": "%BRANCH%", "BranchName": "Downtown",
     "CompanyID": "%COMPANY%", "ActivityTypeID": 2, "DiscountTypeID": 0, "DeviceTypeID": 1, "Points": 200,
     "PointsSnapshot": 200, "PrepaidAmt": 0.0, "PrepaidAmtSnapshot": 0.0, "CreationDate": "2024-04-02T18:00:00",
     "StaffID": 1, "OrderID": "order-1"},
    {"ID": "rt-2", "CustomerID": "cust-ann", "BranchID": "%BRANCH%", "BranchName": "Downtown",
     "CompanyID": "%COMPANY%", "ActivityTypeID": 4, "DiscountTypeID": 0, "DeviceTypeID": 1, "Points": 40,
     "PointsSnapshot": 240, "PrepaidAmt": 15.0, "PrepaidAmtSnapshot": 15.0, "CreationDate": "2024-05-01T19:30:00",
     "StaffID": 1, "OrderID": "order-2"}
  ],
  "giftCards": [
    {"CardNumber": "6000111122223333", "CompanyID": "%COMPANY%", "Balance": 50.0, "StaffTypeID": null,
     "IssuedBy": 1, "IssuedDate": "2024-01-05T12:00:00", "LastRefill": "2024-01-05T12:00:00", "IsActivated": true}
  ],
  "giftCardHistory": [
    {"ID": 1, "CardNumber": "6000111122223333", "CompanyID": "%COMPANY%", "BranchName": "Downtown",
     "InvoiceID": "card-order-1", "Amt": 50.0, "Balance": 50.0, "TranDate": "2024-01-05T12:00:00", "TranType": 1}
  ],
  "certificates": [
    {"ID": 1, "ImageID": null, "Name": "$25 Dinner Certificate", "Amt": 25.0, "Price": 20.0,
     "SummaryList": [{"BranchID": "%BRANCH%", "CanSell": true, "IsDeleted": false},
                     {"BranchID": "branch-elsewhere", "CanSell": true, "IsDeleted": false}],
     "Bundles": [{"ID": 1, "CertificateID": 1, "Qty": 5, "Price": 90.0}]},
    {"ID": 2, "ImageID": null, "Name": "$50 Family Certificate", "Amt": 50.0, "Price": 45.0,
     "SummaryList": [{"BranchID": "branch-elsewhere", "CanSell": true, "IsDeleted": false}], "Bundles": []}
  ],
  "vouchers": [],
  "houseAccounts": [
    {"CustomerID": "cust-ann", "HouseAccountNumber": "HA-1001", "CreditLimit": 500.0, "PaymentDueDate": 15,
     "ReportDate": 1, "PreviousBalance": 80.0, "CurrentBalance": 120.5, "CurrentAvailableCredit": 379.5,
     "TotalConsumptions": 40.5, "PaymentStatus": true, "AccountStatus": true, "OverduePaymentCount": 0,
     "TotalPurchaseCount": 7, "CreateDate": "2023-03-01T10:00:00", "LastPurchaseDate": "%RECENT%",
     "CustomerName": "Ann Lee", "Email": "ann@example.com", "Phones": ["5035550101"]}
  ],
  "houseAccountHistory": [
    {"CustomerID": "cust-ann", "TransactionType": 2, "TransactionTime": "%RECENT%",
     "TransactionLocation": "Downtown", "TransactionAmount": 40.5, "Balance": 120.5}
  ],
  "posImages": [
    {"ID": "1", "ImageURL": "images/demo/ad2.png", "Index": 1},
    {"ID": "2", "ImageURL": "images/demo/ad3.png", "Index": 2}
  ],
  "floorSections": []
})";

std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement that itself contains the mark is
  // not expanded again. The mark must not be empty, since an empty one is found at every position.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::string Decoded(std::string_view base64) {
  const auto bytes = Base64Decode(base64);
  // The input is a constant of the program, so a failure is a programming error and is reported as
  // logic_error rather than as bad input.
  if (!bytes) throw std::logic_error("a demo picture is not Base64");
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

// Accepts only reference data with a "Company" object and a "Branches" array whose first entry is
// an object. Anything else, text that does not parse included, throws std::invalid_argument, so a
// caller has one exception type to expect for bad data.
CloudServer::CloudServer(const std::string& branchJson) : StandinServer("cloud") {
  Json branch;
  try {
    branch = Json::parse(branchJson);
  } catch (const Json::exception& e) {
    throw std::invalid_argument(std::string("the reference data is not JSON: ") + e.what());
  }
  if (!branch.is_object()) throw std::invalid_argument("the reference data is not a JSON object");
  const auto company = branch.find("Company");
  const auto branches = branch.find("Branches");
  if (company == branch.end() || !company->is_object() || branches == branch.end() || !branches->is_array() ||
      branches->empty() || !branches->front().is_object())
    throw std::invalid_argument("the reference data holds no company and branch");
  // The IDs have to be set before Seed runs, because it writes them into the demo records. The
  // first branch is the one the records belong to, while the whole list is kept for the log-in
  // reply.
  companyID_ = TextOf(*company, "ID");
  branchID_ = TextOf(branches->front(), "ID");
  branches_ = *branches;
  // One token per server object: each successful log-in of this instance returns the same one.
  token_ = NewGuid();
  Seed(branches_);
}

// Stopped here and not left to the base class, whose destructor runs only after the members that
// Handle uses, such as the store and the mutex, are gone.
CloudServer::~CloudServer() { Stop(); }

// Takes no lock, as the constructor calls it before any request can be handled. The marks are
// replaced in the text first and the result parsed once.
void CloudServer::Seed(const Json&) {
  std::string text = ReplaceAll(SeedText, "%COMPANY%", companyID_);
  text = ReplaceAll(text, "%BRANCH%", branchID_);
  // Noon three days ago: a start on 10 May at 09:30 gives 7 May 12:00. The house-account purchase
  // thus stays recent whatever day the demo runs, while the other dates are fixed.
  text = ReplaceAll(text, "%RECENT%", DateTime::Now().AddDays(-3).Date().AddHours(12).ToIsoString());
  db_ = Json::parse(text);
  // The array is empty in the seed text and filled from the shared table, so the numbers and
  // amounts stay in one place.
  for (const auto& v : DemoVouchers)
    db_["vouchers"].push_back({{"Number", v.Number}, {"CompanyID", companyID_}, {"VoucherGroupID", 1},
                               {"Amt", MoneyJson(v.Amount)}, {"StartDate", "2024-01-01T00:00:00"},
                               {"ExpirationDate", "2030-12-31T23:59:59"}, {"IsUsed", false}});
  const std::string logo = Decoded(DemoLogoPng);
  const std::string picture = Decoded(DemoPicturePng);
  // The key is the full request path with its leading slash, because Handle looks pictures up by
  // the path as received. The "ImageURL" values in the seed leave that slash out.
  images_["/images/demo/logo.png"] = {logo, "image/png"};
  // Every picture the demo branch names.
  for (const char* name : {"ad2", "ad3", "dumplings", "scallion-pancake", "beef-noodle-soup", "spicy-beef-noodle-soup",
                           "certificate-25", "certificate-50"})
    images_["/images/demo/" + std::string(name) + ".png"] = {picture, "image/png"};
}

void CloudServer::SetCredentials(std::string userName, std::string passcode) {
  // Login reads both values while Handle holds this mutex, so a request sees either the old pair
  // or the new one, not a mix.
  std::lock_guard lock(mutex_);
  userName_ = std::move(userName);
  passcode_ = std::move(passcode);
}

// Makes matching requests answer with this code and message. An empty method matches any method,
// and a path ending in "*" matches by its beginning. A positive count is how many replies it
// lasts; with 0 or less it stays. Where several match, the one added last wins.
void CloudServer::ScriptEnvelope(std::string method, std::string path, int code, std::string message, int count) {
  std::lock_guard lock(mutex_);
  scripts_.push_back({std::move(method), std::move(path), code, std::move(message), count});
}

// Returns the collection as text made under the lock, so the caller holds a snapshot that later
// requests do not change.
std::string CloudServer::Collection(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto it = db_.find(std::string(name));
  if (it == db_.end()) throw std::invalid_argument("no such collection: " + std::string(name));
  return it->dump();
}

void CloudServer::SetCollection(std::string_view name, const std::string& jsonText) {
  // Parsed before the lock is taken and before anything is changed, so text that is not JSON
  // throws and leaves the collection as it was.
  Json value = Json::parse(jsonText);
  std::lock_guard lock(mutex_);
  // Without this check the assignment below would quietly add a misspelt name as a new collection
  // that no handler reads.
  if (!db_.contains(std::string(name))) throw std::invalid_argument("no such collection: " + std::string(name));
  db_[std::string(name)] = std::move(value);
}

// The path has to be the full request path and start with "/images/", since Handle looks only such
// paths up here. An existing picture is replaced.
void CloudServer::SetImage(std::string path, std::string bytes, std::string contentType) {
  std::lock_guard lock(mutex_);
  images_[std::move(path)] = {std::move(bytes), std::move(contentType)};
}

// The caller must hold the mutex for as long as it uses the reference, which points into the
// store. The name must be a seeded one: operator[] adds a null entry for an unknown key.
Json& CloudServer::Items(const char* name) { return db_[name]; }

void CloudServer::BookGiftCard(const std::string& cardNumber, int tranType, Cents amount,
                               const std::string& invoiceID) {
  // Takes the lock itself, unlike the request handlers, which already run under the one Handle
  // took and so must not call this.
  std::lock_guard lock(mutex_);
  auto& cards = Items("giftCards");
  auto& history = Items("giftCardHistory");
  const std::string now = DateTime::Now().ToIsoString();
  auto card = std::find_if(cards.begin(), cards.end(), [&](const Json& c) {
    return TextOf(c, "CompanyID") == companyID_ && TextOf(c, "CardNumber") == cardNumber;
  });
  if (card == cards.end()) {
    // A card not yet known starts at 0, so the booking below brings it to the right balance: a
    // sale of 50.00 gives 0 + 50.00.
    cards.push_back(Json{{"CardNumber", cardNumber}, {"CompanyID", companyID_}, {"Balance", MoneyJson(0)},
                         {"StaffTypeID", nullptr}, {"IssuedBy", 1}, {"IssuedDate", now}, {"LastRefill", now},
                         {"IsActivated", true}});
    // Adding to the array can move its elements, which makes the earlier iterator useless, so it
    // is taken again.
    card = cards.end() - 1;
  }
  // Type 3 is a charge and comes off; the other types are added. The amount itself is passed and
  // recorded without a sign.
  const Cents balance = Money(*card, "Balance") + (tranType == 3 ? -amount : amount);
  (*card)["Balance"] = MoneyJson(balance);
  // History numbers count from 1, so with the one seeded entry the next gets ID 2. The entry keeps
  // the balance after the booking.
  history.push_back(Json{{"ID", history.size() + 1}, {"CardNumber", cardNumber}, {"CompanyID", companyID_},
                         {"BranchName", "Downtown"}, {"InvoiceID", invoiceID}, {"Amt", MoneyJson(amount)},
                         {"Balance", MoneyJson(balance)}, {"TranDate", now}, {"TranType", tranType}});
}

// Wraps a handler's result and applies at most one scripted override. A script replaces the code
// and message only: the data still goes out, and whatever the handler changed before calling this
// stays changed.
Reply CloudServer::Envelope(const RecordedRequest& request, Json data, int code, std::string message) {
  // Walks backwards so that the newest script is tried first.
  for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
    const bool pathMatches = !it->Path.empty() && it->Path.back() == '*'
                                 ? request.Path.compare(0, it->Path.size() - 1, it->Path, 0, it->Path.size() - 1) == 0
                                 : request.Path == it->Path;
    if ((!it->Method.empty() && it->Method != request.Method) || !pathMatches) continue;
    code = it->Code;
    message = it->Message;
    // A count of 2 drops to 1 on the first match and to 0 on the second, which removes the script;
    // a count of 0 skips the decrement and stays. The base() of the next reverse iterator is the
    // forward iterator to this same element, as erase needs. The loop ends right after, so the
    // invalidated iterator is not used again.
    if (it->Count > 0 && --it->Count == 0) scripts_.erase(std::next(it).base());
    break;
  }
  Json envelope;
  envelope["code"] = code;
  envelope["message"] = message;
  envelope["data"] = std::move(data);
  return Reply::Json(envelope.dump());
}

Reply CloudServer::Handle(const RecordedRequest& request) {
  // Held for the whole request, so requests change the store one at a time and the references from
  // Items stay valid throughout.
  std::lock_guard lock(mutex_);
  if (request.Path.starts_with("/images/")) {
    if (request.Method != "GET") return NotFound();
    const auto it = images_.find(request.Path);
    if (it == images_.end()) return NotFound();
    // Pictures go out as raw bytes with their own content type, without an envelope.
    Reply reply;
    reply.Body = it->second.first;
    reply.ContentType = it->second.second;
    return reply;
  }
  auto segments = request.Segments();
  // At least one segment must follow "api" and "v1", because Route reads the first remaining one
  // without checking.
  if (segments.size() < 3 || segments[0] != "api" || segments[1] != "v1") return NotFound();
  // "/api/v1/gift-cards/purchase-multi" leaves "gift-cards" and "purchase-multi", so in the
  // handlers s[0] is the area and s[1] the first part after it.
  segments.erase(segments.begin(), segments.begin() + 2);
  return Route(request, segments);
}

Reply CloudServer::Route(const RecordedRequest& r, const std::vector<std::string>& s) {
  const std::string& head = s[0];
  if (head == "mobile" && s.size() == 2 && s[1] == "login" && r.Method == "POST") return Login(r);
  if (head == "customers") return Customers(r, s);
  if (head == "reward-customer" || head == "reward-setting" || head == "reward-transaction") return Rewards(r, s);
  if (head == "gift-cards") return GiftCards(r, s);
  if (head == "house-account") return HouseAccounts(r, s);
  // Both lists go out whole. The certificates include those whose "SummaryList" names only other
  // branches, so choosing what this branch sells is left to the client.
  if (r.Method == "GET" && s.size() == 1 && (head == "certificates" || head == "pos-images"))
    return Envelope(r, Items(head == "certificates" ? "certificates" : "posImages"));
  if (head == "vouchers" && s.size() == 3 && r.Method == "GET") {
    for (const auto& v : Items("vouchers"))
      if (TextOf(v, "CompanyID") == s[1] && TextOf(v, "Number") == s[2]) return Envelope(r, v);
    // An unknown voucher is a normal answer with null data, not a 404.
    return Envelope(r, nullptr);
  }
  if (head == "floor-section" && s.size() == 2 && r.Method == "PUT") {
    const auto body = ParseBody(r);
    if (!body || !body->is_object()) return BadRequest("the floor section is not a JSON object");
    // The ID in the body and the one in the path must agree; otherwise the section could be stored
    // under another ID than the one addressed.
    if (TextOf(*body, "ID") != s[1]) return Envelope(r, nullptr, 5, "The floor section does not match its address.");
    auto& floors = Items("floorSections");
    // Replaces the section with this ID or adds it, so repeating the same request leaves a single
    // entry.
    const auto same = std::find_if(floors.begin(), floors.end(), [&](const Json& f) { return TextOf(f, "ID") == s[1]; });
    if (same != floors.end()) *same = *body;
    else floors.push_back(*body);
    return Envelope(r, nullptr);
  }
  return NotFound();
}

Reply CloudServer::Login(const RecordedRequest& r) {
  const auto body = ParseBody(r);
  if (!body || !body->is_object()) return BadRequest("the log-in is not a JSON object");
  // A missing or non-text field reads as empty and is compared like any other value. A mismatch is
  // a refusal inside the envelope, not an HTTP error.
  if (TextOf(*body, "userName") != userName_ || TextOf(*body, "passcode") != passcode_)
    return Envelope(r, nullptr, 1, "The user name or passcode is wrong.");
  Json data;
  data["Token"] = token_;
  data["Branches"] = branches_;
  return Envelope(r, std::move(data));
}

Reply CloudServer::Customers(const RecordedRequest& r, const std::vector<std::string>& s) {
  auto& customers = Items("customers");
  const auto byId = [&](const std::string& id) {
    return std::find_if(customers.begin(), customers.end(), [&](const Json& c) { return TextOf(c, "ID") == id; });
  };
  // The paths with fixed words, "pos" and "find", are tested before the two-segment lookup by ID
  // further down, which would otherwise take those words for customer IDs.
  if (r.Method == "GET" && s.size() == 2 && s[1] == "pos") {
    const std::string search = Param(r, "phone");
    const std::size_t limit = Number(Param(r, "limit"), 20);
    Json list = Json::array();
    // Keeps the first matches in stored order up to the limit, 20 unless the request says
    // otherwise.
    for (const auto& c : customers)
      if (list.size() < limit && CustomerSearchHit(c, search)) list.push_back(c);
    return Envelope(r, std::move(list));
  }
  if (r.Method == "GET" && s.size() == 3 && s[1] == "pos" && s[2] == "phone") {
    // Reduced to digits, so "503-555" finds "5035550101", and part of a number is enough. A value
    // with no digits finds no one, because an empty text would be found in every phone.
    const std::string digits = Digits(Param(r, "phone"));
    Json list = Json::array();
    for (const auto& c : customers) {
      const auto& phones = c.value("PhoneNumbers", Json::array());
      const bool hit = !digits.empty() && std::any_of(phones.begin(), phones.end(), [&](const Json& p) {
        return TextOf(p, "Phone").find(digits) != std::string::npos;
      });
      if (!hit) continue;
      Json row;
      row["ID"] = TextOf(c, "ID");
      row["CustomerName"] = TextOf(c, "FName") + " " + TextOf(c, "LName");
      // The row shows the customer's first phone, even where it was a later one that matched.
      row["Phone"] = phones.empty() ? std::string() : PhoneText(TextOf(phones.front(), "Phone"));
      const auto& addresses = c.value("Addresses", Json::array());
      if (!addresses.empty()) {
        const auto& a = addresses.front();
        // The six parts keep their places even when empty: Ann's row reads ", 12 Main St, ,
        // Portland, OR, 97205". A customer without an address gets no "Address" key.
        row["Address"] = TextOf(a, "Organization") + ", " + TextOf(a, "Street") + ", " + TextOf(a, "Address2") + ", " +
                         TextOf(a, "City") + ", " + TextOf(a, "State") + ", " + TextOf(a, "PostalCode");
      }
      list.push_back(std::move(row));
    }
    return Envelope(r, std::move(list));
  }
  if (r.Method == "GET" && s.size() == 2 && s[1] == "find") {
    const std::string term = Param(r, "searchTerm");
    for (const auto& c : customers)
      if (CustomerMatches(c, term)) return Envelope(r, c);
    return Envelope(r, nullptr);
  }
  if (r.Method == "GET" && s.size() == 2) {
    const auto it = byId(s[1]);
    // An unknown ID in the path is a plain 404, while the search by term above answers with null
    // data.
    return it == customers.end() ? Reply::Text(404, "no such customer") : Envelope(r, *it);
  }
  // Creating and replacing share the checks on the body. The client chooses the ID of a new
  // customer, and an empty ID is refused with the same code as one already in use.
  if ((r.Method == "POST" && s.size() == 1) || (r.Method == "PUT" && s.size() == 2)) {
    const auto body = ParseBody(r);
    if (!body || !body->is_object()) return BadRequest("the customer is not a JSON object");
    if (TextOf(*body, "FName").empty()) return Envelope(r, nullptr, 1, "A first name is required.");
    const std::string id = TextOf(*body, "ID");
    const auto it = byId(id);
    if (r.Method == "POST") {
      if (id.empty() || it != customers.end()) return Envelope(r, nullptr, 2, "The customer exists already.");
      Json stored = *body;
      stored["IsNewCustomer"] = false;
      customers.push_back(std::move(stored));
      return Envelope(r, nullptr, 0, "The customer was created.");
    }
    // An update must name the same ID in path and body, and that customer must exist; PUT does not
    // create one.
    if (id != s[1] || it == customers.end()) return Envelope(r, nullptr, 3, "No such customer.");
    Json stored = *body;
    // The body replaces the whole record, so a field it leaves out is lost. The membership is the
    // exception and is carried over, because Rewards finds members by it. A body that sends it as
    // null does clear it.
    if (!stored.contains("CustomerMembership")) stored["CustomerMembership"] = (*it)["CustomerMembership"];
    *it = std::move(stored);
    return Envelope(r, nullptr);
  }
  return NotFound();
}

Reply CloudServer::Rewards(const RecordedRequest& r, const std::vector<std::string>& s) {
  auto& customers = Items("customers");
  // Finds a customer by ID only if the membership is an object, so Bob, whose membership is null,
  // counts as no member. The pointer leads into the store, so changes through it are kept.
  const auto member = [&](const std::string& id) -> Json* {
    for (auto& c : customers)
      if (TextOf(c, "ID") == id && c.value("CustomerMembership", Json()).is_object()) return &c;
    return nullptr;
  };
  if (s[0] == "reward-setting" && s.size() == 1 && r.Method == "GET") return Envelope(r, Items("rewardSetting"));
  if (s[0] == "reward-customer") {
    if (r.Method == "GET" && s.size() == 2 && s[1] == "find") {
      const std::string term = Param(r, "searchTerm");
      for (const auto& c : customers)
        if (c.value("CustomerMembership", Json()).is_object() && CustomerMatches(c, term)) return Envelope(r, c);
      // No match gives an empty object, unlike the customer search, which gives null.
      return Envelope(r, Json::object());
    }
    if (r.Method == "GET" && s.size() == 2) {
      const Json* c = member(s[1]);
      return Envelope(r, c ? (*c)["CustomerMembership"] : Json::object());
    }
    if (r.Method == "POST" && s.size() == 1) {
      // The ID comes from the query string; the request's body is not read.
      const std::string id = Param(r, "customer_id");
      if (member(id)) return Envelope(r, nullptr, 6, "The customer is a member already.");
      for (auto& c : customers) {
        if (TextOf(c, "ID") != id) continue;
        Json membership;
        // The membership's ID is derived from the customer's, so "cust-bob" gets "mem-cust-bob",
        // and the same value goes on the customer record to link the two. A new member starts with
        // no points and no credit.
        membership["ID"] = "mem-" + id;
        membership["CustomerID"] = id;
        membership["Points"] = 0;
        membership["PrepaidAmt"] = 0.0;
        membership["RewardLv"] = Json{{"Name", "Member"}};
        c["CustomerMembershipID"] = "mem-" + id;
        c["CustomerMembership"] = std::move(membership);
        return Envelope(r, nullptr);
      }
      return Envelope(r, nullptr, 2, "No such customer.");
    }
    return NotFound();
  }
  // reward-transaction
  auto& history = Items("rewardTransactions");
  if (r.Method == "GET" && s.size() == 1) {
    const std::string id = Param(r, "customer_id");
    const std::string sortBy = Param(r, "sortBy").empty() ? "CreationDate" : Param(r, "sortBy");
    // Only the exact text "True" sorts upwards; anything else, or nothing, puts the largest value
    // first, which for the default key is the newest transaction.
    const bool ascending = Param(r, "ascending") == "True";
    std::optional<DateTime> from, to;
    // Sending the start date turns the filter on, and then both dates must be readable.
    if (r.Param("filterStartDate")) {
      from = QueryDate(Param(r, "filterStartDate"));
      to = QueryDate(Param(r, "filterendDate"));
      if (!from || !to) return BadRequest("the filter dates are not dates");
    }
    Json list = Json::array();
    for (const auto& t : history) {
      if (TextOf(t, "CustomerID") != id) continue;
      const auto when = RecordDate(t, "CreationDate");
      // The start is included and the end is not: from 4/2/2024 to 5/1/2024, both at midnight,
      // keeps Ann's transaction of 2 April and drops the one of 1 May. With the filter on, a
      // record without a readable date is dropped too.
      if (from && (!when || *when < *from || !(*when < *to))) continue;
      list.push_back(t);
    }
    // Stable, so transactions with equal keys stay in the order they were booked. Descending order
    // swaps the operands instead of negating, because the sort needs a strict comparison.
    std::stable_sort(list.begin(), list.end(), [&](const Json& a, const Json& b) {
      const Json& x = a.value(sortBy, Json());
      const Json& y = b.value(sortBy, Json());
      return ascending ? x < y : y < x;
    });
    Json data;
    // Taken before paging, so the client learns the full number of matches and can work out how
    // many pages there are.
    data["Count"] = list.size();
    data["RewardTransactions"] = PageFromZero(list, Number(Param(r, "page"), 0), Number(Param(r, "limit"), 20));
    return Envelope(r, std::move(data));
  }
  if (r.Method == "POST" && s.size() == 2 && s[1] == "multi") {
    const auto body = ParseBody(r);
    if (!body || !body->is_array()) return BadRequest("the transactions are not a JSON array");
    // The whole batch is checked for members first, because the loops below dereference member()
    // without testing for null.
    for (const auto& t : *body)
      if (!t.is_object() || !member(TextOf(t, "CustomerID"))) return Envelope(r, nullptr, 7, "Not a loyalty member.");
    // Prepaid credit is booked by activity: spent credit (CREDITPAY) is taken off, and refused
    // where it would leave the member below 0; reloaded credit (CREDITRELOAD) is added; other
    // activities move it by the signed amount. Checked on copies first, so a refusal books nothing.
    std::map<std::string, std::pair<int, Cents>> after;
    for (const auto& t : *body) {
      const std::string id = TextOf(t, "CustomerID");
      const Json& membership = (*member(id))["CustomerMembership"];
      // try_emplace loads the stored figures only at a member's first transaction; later ones
      // carry on from the running result. Starting from 240 points and 15.00, redeeming 100 points
      // for 5.00 gives 140 and 20.00, and spending 18.00 then leaves 2.00.
      auto it = after.try_emplace(id, membership.value("Points", 0), Money(membership, "PrepaidAmt")).first;
      const Cents amount = Money(t, "PrepaidAmt");
      const int activity = t.value("ActivityTypeID", 0);
      const int points = t.value("Points", 0);
      if (activity == RedeemActivity) {
        // A redemption spends its points and books the credit it bought.
        it->second.first -= points;
        it->second.second += amount;
      } else if (activity == VoidActivity && points == VoidAllPoints) {
        // The marker that voids an order's earned points: the order's own earning is not kept
        // here, so the balance stays.
      } else {
        it->second.first += points;
        // Spending and reloading go by the activity and not the sign: spent credit sent as 5.00 or
        // -5.00 takes off 5.00 either way.
        if (activity == 3)
          it->second.second -= amount < 0 ? -amount : amount;
        else if (activity == 4)
          it->second.second += amount < 0 ? -amount : amount;
        else
          it->second.second += amount;
      }
      // Tested after each transaction and not just at the end, so order matters: spending more
      // than the balance is refused even if a reload follows in the same batch.
      if (it->second.second < 0) return Envelope(r, nullptr, 4, "Insufficient prepaid credit.");
    }
    for (const auto& [id, figures] : after) {
      Json& membership = (*member(id))["CustomerMembership"];
      membership["Points"] = figures.first;
      membership["PrepaidAmt"] = MoneyJson(figures.second);
    }
    // The transactions join the history as they were sent, with whatever snapshot figures the
    // client put in them.
    for (const auto& t : *body) history.push_back(t);
    return Envelope(r, nullptr);
  }
  return NotFound();
}

Reply CloudServer::GiftCards(const RecordedRequest& r, const std::vector<std::string>& s) {
  auto& cards = Items("giftCards");
  auto& history = Items("giftCardHistory");
  // A card is identified by company and number together, so two companies may use the same number.
  const auto find = [&](const std::string& company, const std::string& number) -> Json* {
    for (auto& c : cards)
      if (TextOf(c, "CompanyID") == company && TextOf(c, "CardNumber") == number) return &c;
    return nullptr;
  };
  if (r.Method == "GET" && s.size() == 3) {
    const Json* card = find(s[1], s[2]);
    // An unknown card gives null data with a normal code, not a 404.
    return Envelope(r, card ? *card : Json());
  }
  if (r.Method == "GET" && s.size() == 4 && s[3] == "tran-history") {
    Json list = Json::array();
    for (const auto& h : history)
      if (TextOf(h, "CompanyID") == s[1] && TextOf(h, "CardNumber") == s[2]) list.push_back(h);
    return Envelope(r, Page(list, Number(Param(r, "page"), 1), Number(Param(r, "limit"), 100)));
  }
  // The two addresses accept different types: purchases take 1 and 2, adjustments take 2, 3, 5 and
  // 6. Other combinations are refused below.
  const bool purchase = r.Method == "POST" && s.size() == 2 && s[1] == "purchase-multi";
  const bool adjust = r.Method == "PUT" && s.size() == 2 && s[1] == "adjust-multi";
  if (!purchase && !adjust) return NotFound();
  const auto body = ParseBody(r);
  if (!body || !body->is_array()) return BadRequest("the gift-card transactions are not a JSON array");

  // Work on a copy, so a refused transaction changes nothing.
  Json newCards = cards;
  // An early return from the loop drops both copies, so either the whole batch is booked or none
  // of it.
  Json newHistory = history;
  for (const auto& t : *body) {
    if (!t.is_object()) return BadRequest("a gift-card transaction is not a JSON object");
    const std::string company = TextOf(t, "CompanyID");
    const std::string number = TextOf(t, "CardNumber");
    const int type = t.value("TranType", 0);
    const Cents amount = Money(t, "Amt");
    // Looked up afresh for each transaction, in the working copy: a card sold earlier in the batch
    // can be used by a later entry, and adding a card may move the others, so a pointer must not
    // be kept between rounds.
    Json* card = nullptr;
    for (auto& c : newCards)
      if (TextOf(c, "CompanyID") == company && TextOf(c, "CardNumber") == number) card = &c;
    Cents balance = 0;
    // The amount written to the history. It equals the requested one except for a void by invoice,
    // which books the amount of the transaction it reverses.
    Cents booked = amount;
    const std::string invoice = TextOf(t, "InvoiceID");
    if (adjust && type == 5 && !invoice.empty()) {
      // A void naming its invoice reverses the card's transaction of that invoice: a sale or a
      // top-up comes off (refused below 0), a charge goes back; each is reversed once. The same
      // amount is preferred where the invoice moved the card more than once.
      if (!card) return Envelope(r, nullptr, 3, "Gift card not found.");
      Json* reversed = nullptr;
      bool reversedBefore = false;
      for (auto& h : newHistory) {
        const int was = h.value("TranType", 0);
        // Only types 1 to 3 can be reversed. The entry a void adds has type 5 and repeats the
        // invoice, and this test keeps it from being picked by a later void.
        if (TextOf(h, "CompanyID") != company || TextOf(h, "CardNumber") != number || TextOf(h, "InvoiceID") != invoice ||
            was < 1 || was > 3)
          continue;
        if (h.value("Reversed", false)) {
          // Remembered so that a second void gets its own code, 6, rather than the one for an
          // invoice that is not on the card.
          reversedBefore = true;
          continue;
        }
        // The first candidate is kept unless its amount differs and a later one fits. If an
        // invoice charged 20.00 and then 5.00, a void of 5.00 picks the second and a void of 7.00
        // falls back to the first.
        if (!reversed || (Money(*reversed, "Amt") != amount && Money(h, "Amt") == amount)) reversed = &h;
      }
      if (!reversed)
        return reversedBefore ? Envelope(r, nullptr, 6, "The transaction was reversed already.")
                              : Envelope(r, nullptr, 3, "No transaction of this invoice on the card.");
      booked = Money(*reversed, "Amt");
      // Reversing a charge of 20.00 adds 20.00. Reversing a sale of 50.00 needs all of it still on
      // the card: with 30.00 left the result would be -20.00 and the void is refused.
      balance = Money(*card, "Balance") + (reversed->value("TranType", 0) == 3 ? booked : -booked);
      if (balance < 0) return Envelope(r, nullptr, 4, "Insufficient balance.");
      (*reversed)["Reversed"] = true;
      (*card)["Balance"] = MoneyJson(balance);
    } else if (purchase && type == 1) {
      // A sale creates the card, so an existing number is refused, and so is an empty one under
      // the same code.
      if (card || number.empty()) return Envelope(r, nullptr, 2, "The gift card exists already.");
      Json created{{"CardNumber", number}, {"CompanyID", company}, {"Balance", MoneyJson(amount)},
                   {"StaffTypeID", nullptr}, {"IssuedBy", t.value("IssuedBy", 0)},
                   {"IssuedDate", t.value("IssuedDate", Json())}, {"LastRefill", t.value("LastRefill", Json())},
                   {"IsActivated", true}};
      newCards.push_back(std::move(created));
      balance = amount;
    } else {
      if (!card) return Envelope(r, nullptr, 3, "Gift card not found.");
      // Type 2 adds, 3 takes off, and 5 without an invoice adds the requested amount. Type 6 sets
      // the balance to the request's "Balance" and ignores the old one. The test below covers them
      // all, so a charge may empty the card but not overdraw it.
      balance = Money(*card, "Balance");
      if (purchase && type == 2) balance += amount;
      else if (adjust && (type == 2 || type == 5)) balance += amount;
      else if (adjust && type == 3) balance -= amount;
      else if (adjust && type == 6) balance = Money(t, "Balance");
      else return Envelope(r, nullptr, 5, "The transaction type is not allowed here.");
      if (balance < 0) return Envelope(r, nullptr, 4, "Insufficient balance.");
      (*card)["Balance"] = MoneyJson(balance);
      if (type == 2) (*card)["LastRefill"] = t.value("TranDate", Json());
    }
    // Written last, since adding an entry can move the others and the pointer to the reversed one
    // must not be used after that.
    newHistory.push_back(Json{{"ID", newHistory.size() + 1}, {"CardNumber", number}, {"CompanyID", company},
                              {"BranchName", "Downtown"}, {"InvoiceID", t.value("InvoiceID", Json())},
                              {"Amt", MoneyJson(booked)}, {"Balance", MoneyJson(balance)},
                              {"TranDate", t.value("TranDate", Json())}, {"TranType", type}});
  }
  // Reached only when each transaction passed; cards and history are replaced together, so the
  // balances and their entries agree.
  cards = std::move(newCards);
  history = std::move(newHistory);
  return Envelope(r, nullptr);
}

Reply CloudServer::HouseAccounts(const RecordedRequest& r, const std::vector<std::string>& s) {
  auto& accounts = Items("houseAccounts");
  auto& history = Items("houseAccountHistory");
  if (s.size() < 2 || s[1] != "pos") return NotFound();
  if (r.Method == "GET" && s.size() == 2) {
    const std::string term = Param(r, "searchTerm");
    for (const auto& a : accounts) {
      // The customer ID and account number must match exactly. Phones are compared by the term's
      // digits, so "503-555-0101" finds "5035550101"; a term with no digits is not tried against
      // phones.
      bool hit = !term.empty() && (TextOf(a, "CustomerID") == term || TextOf(a, "HouseAccountNumber") == term);
      for (const auto& p : a.value("Phones", Json::array()))
        hit = hit || (p.is_string() && !Digits(term).empty() && p.get<std::string>() == Digits(term));
      if (hit) return Envelope(r, a);
    }
    return Envelope(r, nullptr);
  }
  if (s.size() != 3 || s[2] != "transactions") return NotFound();
  if (r.Method == "GET") {
    // Here the term is compared with the customer ID alone, not with the account number or a
    // phone.
    const std::string id = Param(r, "SearchTerm");
    const auto from = QueryDate(Param(r, "SDate"));
    if (!from) return BadRequest("SDate is not a date");
    std::optional<DateTime> to;
    // The end date may be left out, which leaves the range open, but one that is sent must be
    // readable.
    if (!Param(r, "EDate").empty()) {
      to = QueryDate(Param(r, "EDate"));
      if (!to) return BadRequest("EDate is not a date");
    }
    Json list = Json::array();
    for (const auto& h : history) {
      const auto when = RecordDate(h, "TransactionTime");
      // Both ends count, unlike in the reward history: a transaction exactly at the end date is
      // listed. One without a readable time is left out.
      if (TextOf(h, "CustomerID") != id || !when || *when < *from || (to && *to < *when)) continue;
      list.push_back(h);
    }
    return Envelope(r, std::move(list));
  }
  if (r.Method != "POST") return NotFound();
  const auto body = ParseBody(r);
  if (!body || !body->is_array()) return BadRequest("the house-account transactions are not a JSON array");
  // The same scheme as for gift cards: the batch works on copies, and a refusal part way leaves
  // the stored accounts and history untouched.
  Json newAccounts = accounts;
  Json newHistory = history;
  for (const auto& t : *body) {
    if (!t.is_object()) return BadRequest("a house-account transaction is not a JSON object");
    // Posted transactions spell this key "CustomerId", while the stored records use "CustomerID".
    const std::string id = TextOf(t, "CustomerId");
    const auto account =
        std::find_if(newAccounts.begin(), newAccounts.end(), [&](const Json& a) { return TextOf(a, "CustomerID") == id; });
    if (account == newAccounts.end()) return Envelope(r, nullptr, 3, "No such house account.");
    const int activity = t.value("Activity", 0);
    const Cents amount = Money(t, "CreditAdjustment");
    Cents balance = Money(*account, "CurrentBalance");
    const Cents limit = Money(*account, "CreditLimit");
    // The balance is what the customer owes, so activity 2 raises it and 1 and 3 lower it.
    if (activity == 2) balance += amount;
    else if (activity == 1 || activity == 3) balance -= amount;
    else return Envelope(r, nullptr, 5, "The activity is not known.");
    // Reaching the limit exactly is allowed. With 120.50 owed and a limit of 500.00, a purchase of
    // 379.50 passes and one of 379.51 is refused. An account without a limit reads as 0, so it
    // cannot owe anything.
    if (balance > limit) return Envelope(r, nullptr, 8, "Over the credit limit.");
    (*account)["CurrentBalance"] = MoneyJson(balance);
    (*account)["CurrentAvailableCredit"] = MoneyJson(limit - balance);
    // The entry takes the time the client sent, or the present time if it sent none, and the
    // balance after this transaction.
    newHistory.push_back(Json{{"CustomerID", id}, {"TransactionType", activity},
                              {"TransactionTime", t.value("PurchaseDate", Json(DateTime::Now().ToIsoString()))},
                              {"TransactionLocation", t.value("BranchName", Json())},
                              {"TransactionAmount", MoneyJson(amount)}, {"Balance", MoneyJson(balance)}});
  }
  accounts = std::move(newAccounts);
  history = std::move(newHistory);
  return Envelope(r, nullptr);
}

}  // namespace velk::standins
