#pragma once
// The cloud back-office stand-in: the log-in with the company's branches, customers, the
// loyalty programme, gift cards, certificates, vouchers, house accounts, the slideshow list and
// image files, and the saved floor sections, all under "/api/v1/" (image files under
// "/images/"). Every reply is the envelope {"code", "message", "data"}, code 0 for success; a
// test can script other codes. Records are kept as JSON objects in collections (below), seeded
// with a small demo set for the company of the reference data it is given.
//
// The stand-in records the company, branch and token headers but does not enforce them, as the
// terminal sends an empty bearer token in every run after the one that set it up.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "standins/BranchCatalog.h"
#include "standins/Money.h"
#include "standins/StandinServer.h"

namespace velk::standins {

class CloudServer : public StandinServer {
 public:
  using Json = nlohmann::ordered_json;

  // Collections: "customers" (with their "CustomerMembership"), "rewardSetting" (an object),
  // "rewardTransactions", "giftCards", "giftCardHistory", "certificates", "vouchers",
  // "houseAccounts", "houseAccountHistory", "posImages", "floorSections".
  static constexpr const char* Collections[] = {"customers",        "rewardSetting",   "rewardTransactions",
                                                "giftCards",        "giftCardHistory", "certificates",
                                                "vouchers",         "houseAccounts",   "houseAccountHistory",
                                                "posImages",        "floorSections"};

  // The company and branches of `branchJson` (the order server's reference data). Throws
  // std::invalid_argument when it is not a JSON object with a company and at least one branch.
  explicit CloudServer(const std::string& branchJson = BranchCatalog::DemoBranchText());
  ~CloudServer() override;

  const std::string& CompanyID() const { return companyID_; }
  // The first branch of the reference data.
  const std::string& BranchID() const { return branchID_; }

  // The user name and passcode the log-in accepts ("demo" and "demo" at start), and the token
  // it hands out (new for each server).
  void SetCredentials(std::string userName, std::string passcode);
  const std::string& IssuedToken() const { return token_; }

  // The next `count` replies (negative: all) to `method` on the raw `path` ("/api/v1/..."; a
  // trailing "*" matches any rest) carry this code and message; their data is unchanged.
  void ScriptEnvelope(std::string method, std::string path, int code, std::string message, int count = 1);

  // A collection as JSON text, and its replacement (tests).
  std::string Collection(std::string_view name) const;
  void SetCollection(std::string_view name, const std::string& jsonText);
  // A gift-card transaction as a card order's close books it (tests): the card (made when it is
  // not known) moved by `amount` (a charge, TranType 3, takes it off) and its history line naming
  // `invoiceID`.
  void BookGiftCard(const std::string& cardNumber, int tranType, Cents amount, const std::string& invoiceID);
  // An image file served at the raw `path` ("/images/...").
  void SetImage(std::string path, std::string bytes, std::string contentType = "image/png");

 protected:
  Reply Handle(const RecordedRequest& request) override;

 private:
  struct Script {
    std::string Method;
    std::string Path;
    int Code = 0;
    std::string Message;
    int Count = 1;
  };

  Reply Envelope(const RecordedRequest& request, Json data, int code = 0, std::string message = {});
  Reply Route(const RecordedRequest& request, const std::vector<std::string>& segments);
  Reply Login(const RecordedRequest& request);
  Reply Customers(const RecordedRequest& request, const std::vector<std::string>& s);
  Reply Rewards(const RecordedRequest& request, const std::vector<std::string>& s);
  Reply GiftCards(const RecordedRequest& request, const std::vector<std::string>& s);
  Reply HouseAccounts(const RecordedRequest& request, const std::vector<std::string>& s);
  void Seed(const Json& branches);
  Json& Items(const char* name);

  std::string companyID_;
  std::string branchID_;
  Json branches_;
  std::string userName_ = "demo";
  std::string passcode_ = "demo";
  std::string token_;

  mutable std::mutex mutex_;
  Json db_;
  std::vector<Script> scripts_;
  std::map<std::string, std::pair<std::string, std::string>> images_;  // path -> bytes, type
};

}  // namespace velk::standins
