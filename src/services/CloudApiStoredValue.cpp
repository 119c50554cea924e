// Cloud operations on gift cards, certificates, vouchers, house accounts, the back-office
// images and floor sections.
#include <filesystem>

#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/RecordContext.h"
#include "model/ToastEvents.h"
#include "model/core/Culture.h"
#include "services/CloudApiInternal.h"
#include "services/CommunicationCloud.h"

namespace velk {

namespace {

namespace fs = std::filesystem;
using CC = CommunicationCloud;
using cloud_detail::Guarded;

// True only for a reply whose code is 0; an absent or empty reply is a refusal. Failures while
// reading it are left to the caller's Guarded.
bool Accepted(const OptString& reply) {
  if (!reply || reply->empty()) return false;
  return json::Deserialize<CloudCommunicationDTO>(*reply).Code == 0;
}

// Joins prefix, company and number: "gift-cards/", company "12" and card "9001" give
// "gift-cards/12/9001". TerminalCompany throws when no terminal settings are loaded, so the
// callers build the path inside Guarded.
std::string CompanyPath(std::string_view prefix, const OptString& number) {
  return std::string(prefix) + CC::Segment(cloud_detail::TerminalCompany()) + "/" + CC::Segment(number);
}

// A certificate list in which some certificate carries no summary list is not one the branch
// can sell from.
void RequireSummaryLists(std::string_view reply) {
  // The raw text is walked because the parsed record cannot show the difference: there SummaryList
  // is a plain vector, empty both for a missing list and for one without entries.
  json::Reader r(reply);
  if (r.Peek() != json::TokenKind::Array) return;  // the record reader reports the mismatch
  r.BeginArray();
  while (r.NextElement()) {
    // Elements that are not objects, null among them, are passed over without complaint.
    if (r.Peek() != json::TokenKind::Object) {
      r.SkipValue();
      continue;
    }
    bool has = false;
    r.BeginObject();
    std::string_view key;
    while (r.NextKey(key)) {
      // The key matches in any letter case. An empty array counts as a list, a null does not.
      if (Culture::EqualsIgnoreCase(key, "SummaryList") && r.Peek() != json::TokenKind::Null) has = true;
      // The value has to be consumed, matched or not, before the reader can move on to the next
      // key.
      r.SkipValue();
    }
    // One such certificate rejects the whole reply; GetCertificates then gives its failure value,
    // an empty list.
    if (!has) throw std::runtime_error("a certificate has no summary list");
  }
}

// The scheme of an address ("http", "ftp", "c" of "c:\..."), lower-cased; empty for a
// relative path.
std::string SchemeOf(std::string_view url) {
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::size_t i = 0;
  // Takes the longest run of characters a scheme may hold; "images/a.png" stops at the slash.
  while (i < url.size() && (alpha(url[i]) || (url[i] >= '0' && url[i] <= '9') || url[i] == '+' || url[i] == '-' ||
                            url[i] == '.'))
    ++i;
  if (i == 0 || i >= url.size() || url[i] != ':' || !alpha(url[0])) return {};
  std::string scheme(url.substr(0, i));
  for (auto& c : scheme)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return scheme;
}

http::Response Download(const std::string& url) {
  http::Request request;
  request.Method = http::Verb::Get;
  const std::string scheme = SchemeOf(url);
  // An address without a scheme is taken as a path on the cloud server and sent through its
  // client; the image time limits below are not set for it.
  if (scheme.empty()) {
    const auto cloud = CC::CloudServer();
    if (!cloud) throw std::logic_error("the cloud address is not set");
    return cloud->Send(url, std::move(request));
  }
  // The scheme is as long as its original spelling, so the comparison starts at the colon. Both
  // "c:\a.png" and "http:a.png" are refused, the first for its scheme, the second for the missing
  // slashes.
  if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0)
    throw std::invalid_argument("only http and https images are downloaded");
  request.Url = url;
  request.TimeLimits.Connect = CC::ImageConnectTimeout;
  request.TimeLimits.Overall = CC::ImageTimeout;
  return http::Send(request);
}

}  // namespace

std::shared_ptr<GiftCard> CommunicationCloud::GetGiftCard(const Text& s) {
  // None also stands for a failure, for example when no terminal settings are loaded.
  return Guarded("GetGiftCard", std::shared_ptr<GiftCard>{},
                 [&] { return ReadRecord<GiftCard>(GET(CompanyPath("gift-cards/", s), {})); });
}

std::optional<std::vector<std::shared_ptr<GiftCardTranHistory>>> CommunicationCloud::GetGiftCardHistory(const Text& x) {
  using List = std::vector<std::shared_ptr<GiftCardTranHistory>>;
  return Guarded("GetGiftCardTranHistory", std::optional<List>{}, [&]() -> std::optional<List> {
    // One request for page 1 with a limit of 100; further pages are not fetched.
    const std::string reply =
        GET(CompanyPath("gift-cards/", x) + "/tran-history", {QueryParam("page", 1), QueryParam("limit", 100)});
    // None means the history could not be read; a list without entries means that the card has
    // none.
    if (reply.empty()) return std::nullopt;
    return ReadList<GiftCardTranHistory>(reply);
  });
}

bool CommunicationCloud::CreateGiftCard(const std::vector<std::shared_ptr<GiftCardDto>>& details) {
  return Guarded("CreateGiftCard", false, [&] {
    // An empty list counts as done and sends nothing.
    if (details.empty()) return true;
    return Accepted(POSTBODY("gift-cards/purchase-multi", json::Serialize(details, SERIALIZERSETTINGS), std::nullopt));
  });
}

bool CommunicationCloud::AdjustGiftCard(const std::vector<std::shared_ptr<GiftCardDto>>& details) {
  return Guarded("AdjustGiftCard", false, [&] {
    if (details.empty()) return true;
    // The outcome is PUT's own result; the reply envelope is not read here as it is in
    // CreateGiftCard.
    return PUT("gift-cards/adjust-multi", json::Serialize(details, SERIALIZERSETTINGS));
  });
}

std::optional<std::vector<std::shared_ptr<Certificate>>> CommunicationCloud::GetCertificates() {
  using List = std::vector<std::shared_ptr<Certificate>>;
  // Two results look alike but differ: an empty reply gives none, while a thrown failure gives a
  // list without entries.
  return Guarded("GetCertificate", std::optional<List>(List{}), [&]() -> std::optional<List> {
    const std::string reply = GET("certificates", {});
    if (reply.empty()) return std::nullopt;
    // Has to run on the text before it is parsed, since the parsed list no longer shows whether a
    // summary list was there.
    RequireSummaryLists(reply);
    List certificates = ReadList<Certificate>(reply);
    const auto branch = RecordContext::Get().Branch().BranchDetails();
    if (!branch) throw std::logic_error("no branch is loaded");
    for (const auto& certificate : certificates) {
      if (!certificate) continue;
      std::vector<std::shared_ptr<CertificateSummary>> kept;
      // Keeps the summaries of the loaded branch only. A certificate with none for this branch
      // stays in the result with an empty list.
      for (const auto& summary : certificate->SummaryList)
        if (summary && summary->BranchID == branch->ID) kept.push_back(summary);
      certificate->SummaryList = std::move(kept);
    }
    return certificates;
  });
}

std::shared_ptr<Voucher> CommunicationCloud::GetVoucher(const Text& vNumber) {
  return Guarded("GetVoucher", std::shared_ptr<Voucher>{},
                 [&] { return ReadRecord<Voucher>(GET(CompanyPath("vouchers/", vNumber), {})); });
}

std::shared_ptr<HouseAccountDTO> CommunicationCloud::GetHouseAccount(const Text& input) {
  return Guarded("GetCustomer", std::shared_ptr<HouseAccountDTO>{}, [&] {
    return ReadRecord<HouseAccountDTO>(GET("house-account/pos", {QueryParam("searchTerm", input)}));
  });
}

std::vector<std::shared_ptr<HouseAccountHistory>> CommunicationCloud::GetHouseAccountHistory(
    const Text& customerID, const std::optional<DateTime>& startDate, const std::optional<DateTime>& endDate) {
  // A failure gives an empty list, the same as an account without transactions;
  // ReadHouseAccountHistorySince keeps the two apart.
  return Guarded("UpdateCustomerAsync", std::vector<std::shared_ptr<HouseAccountHistory>>{}, [&] {
    // Without a start date the last six months are read, counted back from now. Without an end
    // date the "EDate" parameter is given no text.
    const DateTime start = startDate ? *startDate : DateTime::Now().AddMonths(-6);
    const OptString end = endDate ? OptString(FormatQueryDateTime(*endDate)) : std::nullopt;
    return ReadList<HouseAccountHistory>(GET("house-account/pos/transactions",
                                             {QueryParam("SearchTerm", customerID),
                                              QueryParam("SDate", FormatQueryDateTime(start)), QueryParam("EDate", end)}));
  });
}

std::optional<std::vector<std::shared_ptr<HouseAccountHistory>>> CommunicationCloud::ReadHouseAccountHistorySince(
    const Text& customerID, const DateTime& start) {
  using List = std::vector<std::shared_ptr<HouseAccountHistory>>;
  // Reads the same path as GetHouseAccountHistory with no end date, but answers none when the read
  // fails, so that a failed read is not taken for an account without transactions.
  return Guarded("ReadHouseAccountHistorySince", std::optional<List>{}, [&]() -> std::optional<List> {
    const std::string reply =
        GET("house-account/pos/transactions", {QueryParam("SearchTerm", customerID),
                                               QueryParam("SDate", FormatQueryDateTime(start)),
                                               QueryParam("EDate", OptString())});
    // A refused read answers no list at all.
    if (reply.empty() || reply == "null") return std::nullopt;
    return ReadList<HouseAccountHistory>(reply);
  });
}

bool CommunicationCloud::NewHouseAccountHistory(const std::vector<std::shared_ptr<HouseAccountTransactionDTO>>& trans) {
  return Guarded("NewHouseAccountHistory", false, [&] {
    // As with the gift cards, nothing to record counts as success.
    if (trans.empty()) return true;
    return Accepted(POSTBODY("house-account/pos/transactions", json::Serialize(trans, SERIALIZERSETTINGS), std::nullopt));
  });
}

std::vector<std::shared_ptr<Images2>> CommunicationCloud::GetPOSImages() {
  return Guarded("GetPOSImages", std::vector<std::shared_ptr<Images2>>{},
                 [] { return ReadList<Images2>(GET("pos-images", {})); });
}

bool CommunicationCloud::SaveFloor(const std::shared_ptr<FloorDTO>& floorDTO) {
  return Guarded("SaveFloor", false, [&] {
    // A missing floor is a failure, unlike the empty lists above, which count as done.
    if (!floorDTO) return false;
    return PUT("floor-section/" + Segment(floorDTO->ID), json::Serialize(*floorDTO, SERIALIZERSETTINGS));
  });
}

// ---------------------------------------------------------------------------
// Images.

bool CommunicationCloud::IsPlainFileName(const Text& name) {
  // The limit counts bytes, not characters: 200 two-byte letters make 400 and are refused. "." and
  // ".." would name the folder itself and its parent.
  if (!name || name->empty() || name->size() > 255 || *name == "." || *name == "..") return false;
  // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall under the
  // control-character test. Both kinds of slash are refused, so the name stays a single path
  // component.
  for (unsigned char c : *name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

int32_t CommunicationCloud::GiveUpCounter() { return cloud_detail::GiveUpCount().load(); }

// Runs without Guarded, so a missing image folder or a failed lookup reaches the caller as an
// exception, while an unsuitable name is simply not present.
bool CommunicationCloud::IsImagePresent(const Text& fileName) {
  const auto folder = Globals::ImageFolder();
  if (!folder) throw std::logic_error("there is no image folder");
  if (!IsPlainFileName(fileName)) return false;
  std::error_code ec;
  // Does not follow links: a link whose target is gone still counts as present.
  const auto status = fs::symlink_status(*folder / *fileName, ec);
  // A file that is not there is an ordinary answer; other errors, such as a denied permission,
  // must not pass for "absent".
  if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("cannot look up an image", ec);
  return fs::exists(status);
}

void CommunicationCloud::GetImage(const Images& file) {
  auto& failures = cloud_detail::GiveUpCount();
  // Once the run of failures reaches GiveUpAfter, calls return without trying. Only a success
  // lowers the count in this method, so it then stays there.
  if (failures.load() >= GiveUpAfter) return;
  try {
    // Comes first because the messages below read the name, which must be there by then.
    if (!IsPlainFileName(file.ImageName)) throw std::invalid_argument("an image name that is not a plain file name was refused");
    const auto folder = Globals::ImageFolder();
    if (!folder) throw std::logic_error("there is no image folder");
    if (!file.ImageUrl || file.ImageUrl->empty()) throw std::invalid_argument("the image " + *file.ImageName + " has no address");
    const http::Response reply = Download(*file.ImageUrl);
    if (!reply.IsSuccess()) {
      // The reason is the status when there was one, else the transport's error text, else "no
      // reply": status 404 reads "status 404".
      throw std::runtime_error("cannot download the image " + *file.ImageName + ": " +
                               (reply.Status != 0 ? "status " + std::to_string(reply.Status)
                                                  : reply.Error.empty() ? std::string("no reply") : reply.Error));
    }
    WriteFileAtomic(*folder / *file.ImageName, reply.Body.value_or(std::string()), 0644);
    // Reset only after the file is written, so a failed write counts like a failed download.
    failures = 0;
  } catch (const std::exception& e) {
    // Refused names, a missing folder and missing addresses count too, not just failed downloads.
    // The failure ends here as a toast and is not passed on to the caller.
    ++failures;
    ToastEvents::HandleLaterToastEvent(std::string(e.what()));
  }
}

}  // namespace velk
