#pragma once
// The companion-service stand-in: the peer on port 5001 that prints, drives the pole display,
// the cash drawer and the Clover customer display, keeps the branch data and the printer logo,
// and stands in for the card terminals behind "api/{target}/...".
//
// Print jobs, pole-display writes, drawer openings and customer-display writes are recorded;
// with a print folder, each print job is also written there as a readable text file. The card
// terminals keep their transactions per target and answer as scripted: approve (the default),
// decline (with 400, or in an answer without an approval code), 500 or 502, no answer at all,
// an answer lost after the work was recorded (so a later look-up finds the sale), or "not
// found" without looking. A look-up of a reference the terminal does not hold is answered 404.
// Sales are counted per reference, so a test can catch a double
// charge. Request bodies must carry every key the terminal writes (camel case, nulls included);
// a body that lacks one is refused with 400.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standins/Money.h"
#include "standins/StandinServer.h"

namespace velk::standins {

class CompanionServiceServer : public StandinServer {
 public:
  static constexpr int DefaultPort = 5001;

  enum class Outcome {
    Approve,     // 200 with the operation's record
    Decline,     // 400 with {"message": Message}
    Error500,    // 500 with Message as text
    Error502,    // 502 with Message as text
    NoAnswer,    // never answers (until the server stops); nothing is done
    LoseAnswer,  // does the work and records it, then never answers
    NotFound,    // 404 "no such transaction" without looking (a look-up that misses)
    Unapproved,  // 200 with the sale's answer but Message and no approval code; nothing is done
  };
  struct Script {
    Outcome Kind = Outcome::Approve;
    std::string Message = "DECLINED";
    // The approval code of approved sales; empty: a generated one.
    std::string AuthCode;
    // How many operations it answers; negative: every one until cleared.
    int Count = -1;
  };

  // A print job as it arrived: the path after "api/" and the body.
  struct PrintJob {
    std::string Path;
    std::string Body;
  };
  struct PoleDisplayWrite {
    std::string CommandSet;  // "clear" for a clear
    std::optional<std::string> Line1, Line2, Port;
  };
  // One card or EBT transaction a terminal keeps.
  struct CardTransaction {
    std::string Target;
    std::string Type;  // SALE, VOID, RETURN, REFUND, EBT SALE, EBT RETURN
    std::optional<std::string> Reference;  // the terminal's ECR reference
    std::string TransactionNum;
    std::string AuthCode;
    Cents Amount = 0;
    Cents Tip = 0;
    std::optional<std::string> EBTType;
    std::optional<std::string> TerminalIP, TerminalPort;
    bool Voided = false;
    bool Returned = false;
    bool BatchClosed = false;
  };

  // `printFolder`: where print jobs are written as text files (none: kept in memory only).
  explicit CompanionServiceServer(std::optional<std::filesystem::path> printFolder = std::nullopt);
  ~CompanionServiceServer() override;

  // Scripts how `target` ("dejavoo", "pax", "clover", "cardconnect") answers `operation` (the
  // path after the target: "pay", "void", "ebt/pay", "" for the look-up...; "*" any). The
  // latest matching script wins; without one the terminal approves.
  void ScriptTerminal(const std::string& target, const std::string& operation, Script script);
  void ClearScripts();

  // Inspection (safe while the server runs).
  std::vector<PrintJob> PrintJobs() const;
  // Waits until at least `count` print jobs arrived; false on time-out.
  bool WaitForPrintJobs(std::size_t count, std::chrono::milliseconds timeout) const;
  std::vector<PoleDisplayWrite> PoleDisplayWrites() const;
  int DrawerOpenings() const;
  // Bodies of "clover/order", and "welcome" for each "clover/show-welcome".
  std::vector<std::string> CustomerDisplayWrites() const;
  // What the terminal's own screen was told to show ("display-text").
  std::vector<std::optional<std::string>> TerminalTexts() const;
  std::optional<std::string> BranchData() const;
  std::optional<std::string> Logo() const;
  std::vector<CardTransaction> Transactions() const;
  // Approved sales (card and EBT) recorded for a reference.
  int SaleCount(const std::string& reference) const;
  int BatchCloses(const std::string& target) const;
  // Tip adjustments and CardConnect captures the terminals took.
  int TipAdjustments() const;
  int Captures() const;

  // Set-up.
  void SetEBTBalance(Cents food, Cents cash);
  // The "data" of the close-out picture reply (Base64 of a picture).
  void SetCloseoutImage(std::string base64);
  // How long a terminal that does not answer keeps the request before it lets go (the server
  // stopping always ends the wait); tests shorten it so waiting handlers do not pile up.
  void SetNoAnswerHold(std::chrono::milliseconds hold);

 protected:
  Reply Handle(const RecordedRequest& request) override;

 private:
  struct ScriptRule {
    std::string Target;
    std::string Operation;
    Script Rule;
  };
  std::optional<Script> TakeScript(const std::string& target, const std::string& operation);
  Reply Peripheral(const RecordedRequest& request, const std::string& path);
  Reply Terminal(const RecordedRequest& request, const std::string& target, const std::string& operation);
  Reply TerminalWork(const RecordedRequest& request, const std::string& target, const std::string& operation,
                     const Script& script);
  void WriteJobFile(std::size_t number, const PrintJob& job) const;

  const std::optional<std::filesystem::path> printFolder_;
  mutable std::mutex mutex_;
  std::vector<ScriptRule> scripts_;
  std::vector<PrintJob> jobs_;
  std::vector<PoleDisplayWrite> pole_;
  int drawer_ = 0;
  std::vector<std::string> customerDisplay_;
  std::vector<std::optional<std::string>> terminalTexts_;
  std::optional<std::string> branchData_;
  std::optional<std::string> logo_;
  std::vector<CardTransaction> transactions_;
  std::map<std::string, int> sales_;
  std::map<std::string, int> batchCloses_;
  Cents ebtFood_ = 10000;
  Cents ebtCash_ = 5000;
  std::string closeoutImage_;
  std::chrono::milliseconds hold_{std::chrono::hours(1)};
  int tipAdjustments_ = 0;
  int captures_ = 0;
  int sequence_ = 0;
};

}  // namespace velk::standins
