#pragma once
// The card-terminal client. The terminal never talks to a card or EBT terminal itself: the
// companion service on this PC drives four kinds of terminal, and every operation here is one
// request to it under "api/{target}/{path}", where target names the kind of terminal
// ("dejavoo", "pax", "clover", "cardconnect") and path the operation. Nothing is retried.
//
// Bodies are written in the object form (camel-case keys, absent members as null); replies are
// read with the shared settings. A sale answered with 500 or 502, or not at all (refused,
// timed out, or broken off), gives no result, which tells the payment pages to offer a look-up
// of the sale on the terminal. A rejection reaches the user as an error toast of the reply's
// "Message" or "message" member, or of the whole reply text.
//
// No operation throws: the ones that record a "Peripheral" event of type "Card" when the
// reply cannot be read use the action named at each; the rest use their own name.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoroTask>

#include "model/CreditTransactions.h"
#include "model/Enums.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Json.h"
#include "model/core/Record.h"
#include "services/QueryParam.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// CardConnect requests. The three base members are computed each time they are read, so they
// carry the moment and the settings of the write.

class _CardConnectRequestBase {
 public:
  virtual ~_CardConnectRequestBase() = default;

  // The current local date and time (key "DateTime").
  DateTime CurrentDateTime() const;
  // The terminal settings' CreditTerminalIP.
  OptString HSN() const;
  // The loaded branch's merchant id.
  OptString MerchantID() const;

  // HSN and MerchantID both non-empty.
  virtual bool IsValid() const;

  template <class M>
  static void Describe(M& m) {
    m.Computed("DateTime", &_CardConnectRequestBase::CurrentDateTime);
    m.Computed("HSN", &_CardConnectRequestBase::HSN);
    m.Computed("MerchantID", &_CardConnectRequestBase::MerchantID);
  }
};

// A sale or a refund.
class CardConnectPayRequest : public _CardConnectRequestBase {
 public:
  OptString EcrRefNum;
  Decimal Amount;
  bool RequestTip = false;
  bool RequestSignature = false;

  // The tip and signature requests need both the override and the terminal settings.
  CardConnectPayRequest(OptString posRefNum, Decimal amount, bool tipAndSignatureOverride);

  // A positive amount and the base test.
  bool IsValid() const override;

  template <class M>
  static void Describe(M& m) {
    _CardConnectRequestBase::Describe(m);
    m.Field("EcrRefNum", &CardConnectPayRequest::EcrRefNum);
    m.Field("Amount", &CardConnectPayRequest::Amount);
    m.Field("RequestTip", &CardConnectPayRequest::RequestTip);
    m.Field("RequestSignature", &CardConnectPayRequest::RequestSignature);
  }
};

class CardConnectVoidRequest : public _CardConnectRequestBase {
 public:
  OptString TransactionID;

  explicit CardConnectVoidRequest(OptString transactionID) : TransactionID(std::move(transactionID)) {}

  template <class M>
  static void Describe(M& m) {
    _CardConnectRequestBase::Describe(m);
    m.Field("TransactionID", &CardConnectVoidRequest::TransactionID);
  }
};

// A capture, and a tip adjustment on CardConnect.
class CardConnectCaptureRequest : public CardConnectVoidRequest {
 public:
  Decimal Amount;

  CardConnectCaptureRequest(OptString transactionID, Decimal amount)
      : CardConnectVoidRequest(std::move(transactionID)), Amount(amount) {}

  template <class M>
  static void Describe(M& m) {
    CardConnectVoidRequest::Describe(m);
    m.Field("Amount", &CardConnectCaptureRequest::Amount);
  }
};

// The tip prompt on the terminal's screen.
class CardConnectTipPromptRequest : public _CardConnectRequestBase {
 public:
  std::vector<int32_t> PercentPresets;
  Decimal Amount;

  // The presets are the branch's four tip percentages that are above 0, in order, without
  // their fractions.
  explicit CardConnectTipPromptRequest(Decimal amount);

  std::string PromptText() const { return "Would you like to leave a tip?"; }

  template <class M>
  static void Describe(M& m) {
    _CardConnectRequestBase::Describe(m);
    m.Field("PercentPresets", &CardConnectTipPromptRequest::PercentPresets);
    m.Field("Amount", &CardConnectTipPromptRequest::Amount);
    m.Computed("PromptText", &CardConnectTipPromptRequest::PromptText);
  }
};

// A text on the terminal's screen.
class CardConnectDisplayRequest : public _CardConnectRequestBase {
 public:
  OptString Text;

  explicit CardConnectDisplayRequest(OptString text) : Text(std::move(text)) {}

  template <class M>
  static void Describe(M& m) {
    _CardConnectRequestBase::Describe(m);
    m.Field("Text", &CardConnectDisplayRequest::Text);
  }
};

// ---------------------------------------------------------------------------------------------

class CommunicationPayment {
 public:
  using TransactionPtr = std::shared_ptr<TransactionResponse>;
  // (success, the sale's record) of a sale that was answered; none when the reply was lost.
  using AuthResult = std::optional<std::pair<bool, TransactionPtr>>;
  // (success, reply text) of an answered post; none for 500, 502 or no reply.
  using PostResult = std::optional<std::pair<bool, std::string>>;

  // The settings replies are read with.
  static constexpr json::Style SERIALIZERSETTINGS = json::Style::Shared;

  // Time limits of the three posting helpers and of the reads. Settings, so tests can shorten
  // them.
  struct Timeouts {
    std::chrono::milliseconds Payment{300'000};  // sales, returns, refunds, EBT, voids
    std::chrono::milliseconds Short{5'000};      // display text, CardConnect void and capture
    std::chrono::milliseconds Batch{600'000};    // the batch close
    // Look-ups, terminal totals and the welcome screen; the service may have to ask the
    // terminal first.
    std::chrono::milliseconds Read{60'000};
  };
  static Timeouts GetTimeouts();
  static void SetTimeouts(const Timeouts& timeouts);
  // Default limits (tests).
  static void ResetForTests();

  // The target of a kind of terminal; the empty text for none.
  static std::string GetCCTerminalName(CreditTerminalType type);

  // --- Sales and look-ups (block the caller)

  // A card sale. No target for `terminalType`: (false, none) without a request. With CardConnect
  // configured the sale goes to "cardconnect" for amount + tip and is followed by the branch's
  // name on the terminal's screen. Errors: "Auth", (false, none).
  static AuthResult AuthCC(const OptString& eRef, const Decimal& amount, const Decimal& tip,
                           CreditTerminalType terminalType, const OptString& ip, const OptString& port,
                           bool dineinOverride);
  // What a look-up found. Failed: the terminal or the service could not say (no answer, a
  // 5xx, an unreadable reply); NotFound: the service answered that it has no such sale (404 or
  // an empty reply). A record that carries no approval code is no sale either.
  struct LookUp {
    enum class Status { Found, NotFound, Failed };
    Status Result = Status::Failed;
    TransactionPtr Record;
    bool Sold() const { return Result == Status::Found && Record && !Record->AuthCode.value_or("").empty(); }
  };
  static LookUp LookUpTransaction(const OptString& timestamp, CreditTerminalType creditTerminalType,
                                  const OptString& creditTerminalIP, const OptString& port);
  // Looks a sale up by its reference: the record LookUpTransaction found, none for anything else
  // (a failure and "not found" alike). Errors: "Auth", none.
  static TransactionPtr GetTransaction(const OptString& timestamp, CreditTerminalType creditTerminalType,
                                       const OptString& creditTerminalIP, const OptString& port);

  // --- The terminal's screen (CardConnect only; nothing otherwise)
  static void SetText(const OptString& text);
  static void PromptForTip(const Decimal& amount);

  // --- Operations on an earlier transaction (its own recorded target)

  // No target: true without a request.
  static bool VoidCC(const CreditTransactionNew& transaction);
  // On a worker. No target: none. A failed return gives none after its toast. Errors: "Return".
  static QCoro::Task<TransactionPtr> ReturnCCAsync(const CreditTransactionNew& transaction);
  // As ReturnCCAsync with "ebt/return" and no EBT kind. Errors: "EBT Return".
  static QCoro::Task<TransactionPtr> ReturnEBT(const CreditTransactionNew& transaction);
  // No target: true without a request.
  static bool TipAdjustCC(const CreditTransactionNew& transaction);
  // CardConnect only; false for other kinds without a request.
  static bool CaptureCC(const CreditTransactionNew& transaction);

  // A refund that refers to no earlier sale; posts on the calling thread. No target: none.
  // Errors: "Refund".
  static QCoro::Task<TransactionPtr> RefundCCAsync(const Decimal& amount, CreditTerminalType terminalType,
                                                   const OptString& ip, const OptString& port);

  // --- EBT

  // On a worker. No target: none. A failed sale gives none after its toast. Errors: "EBT".
  static QCoro::Task<TransactionPtr> SaleEBTAsync(const OptString& ebtType, const OptString& eRef,
                                                  const Decimal& amount, CreditTerminalType terminalType,
                                                  const OptString& ip, const OptString& port);
  // An EBT sale as SaleEBTAsync, telling a decline (the terminal answered in full and refused)
  // from a lost answer (none, not declined): only a decline lets the reference go.
  struct EBTSale {
    TransactionPtr Record;
    bool Declined = false;
  };
  static QCoro::Task<EBTSale> EBTSaleAsync(const OptString& ebtType, const OptString& eRef, const Decimal& amount,
                                           CreditTerminalType terminalType, const OptString& ip,
                                           const OptString& port);
  // The balance on the configured terminal, with its default port and a fresh reference. The
  // reply is read whether the post succeeded or not. Errors: "GetEBTBalance".
  static std::shared_ptr<EBTInquiryResponse> GetEBTBalance(const OptString& ebtType);

  // --- Batches and totals (target given as text)

  // False for an empty target or any error.
  static bool BatchCC(const OptString& terminalType, const OptString& ip, const OptString& port);
  // None for an empty target.
  static std::optional<bool> BatchCC(const OptString& terminalType, const OptString& ip, const OptString& port,
                                     int32_t amt);
  // None for an empty target, a failed read or an empty reply.
  static std::shared_ptr<CCSummmaryResponse> SummaryCC(const OptString& terminalType, const OptString& ip,
                                                       const OptString& port);
  // The terminal's welcome screen; the reply text, or none.
  static OptString GetStatus(CreditTerminalType terminalType);

  // --- Posting helpers. `path` is the operation's own path, sent as it stands.

  // Up to the payment limit. Success (2xx, complete): (true, text). 500, 502, no reply or a
  // reply that broke off: none. An empty reply: (false, ""). Otherwise the reply is read as a
  // JSON object of plain values and its message is toasted: (false, text). Throws for an error
  // reply that is not such an object, or that names "Message" without holding it.
  static PostResult POSTPayment(std::string_view path, const std::string& ccTerminalType, const std::string& body);
  // Up to the short limit. Success: true. An empty or absent reply: false. Otherwise the
  // message is toasted as above and the result is false.
  static bool POSTBOOL(std::string_view path, const std::string& ccTerminalType, const std::string& body);
  // Up to the batch limit. Success: true. Otherwise the reply's "Message" (when the text names
  // it) or the whole reply is toasted, even when empty, and the result is false.
  static bool POSTBatch(std::string_view path, const TransactionRequest& tRequest, const std::string& ccTerminalType);
  // Up to the read limit; the reply text of a success, else none; never toasts. `path` is sent
  // as it stands (a reference in it is already encoded).
  static OptString GET(const std::string& ccTerminalType, std::string_view path, const QueryParams& parameters);
};

}  // namespace velk
