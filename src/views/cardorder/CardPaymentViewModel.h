#pragma once
// The state of the card-order payment page: the card order being paid (every order-server reply
// replaces it whole), the keypad amount as cents digits, the quick cash amounts and the reference
// of the next card sale. The page creates its own instance; UI thread only.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/CardOrderCloser.h"
#include "model/CardOrder.h"
#include "model/CreditTransactions.h"
#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"
#include "views/payment/CardSale.h"

namespace velk {

struct Membership;

class CardPaymentViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString InputText READ InputText NOTIFY InputChanged)
  Q_PROPERTY(QVariantList QuickPayList READ QuickPayList NOTIFY QuickPayChanged)
  Q_PROPERTY(QString BalanceText READ BalanceText NOTIFY CurrentInvoiceChanged)
  Q_PROPERTY(QString TotalText READ TotalText NOTIFY CurrentInvoiceChanged)

 public:
  static constexpr std::array<int, 5> QuickPayAmounts{5, 10, 20, 50, 100};
  static constexpr std::size_t MaxQuickPay = 5;
  using CardOrderPtr = std::shared_ptr<CardOrder>;

  explicit CardPaymentViewModel(QObject* parent = nullptr);

  const std::string& Timestamp() const { return timestamp_; }
  void RenewTimestamp();
  const CardOrderPtr& CurrentInvoice() const { return currentInvoice_; }
  // Shows `cardOrder` with its balance on the keypad.
  void LoadOrder(CardOrderPtr cardOrder);
  // Reads the card order this terminal holds again; a failed read keeps the one shown.
  void Reload();

  // ---- Keypad (cents digits; empty or all zeros is "0").
  const std::string& Input() const { return input_; }
  bool IsInitial() const { return isInitial_; }
  void AppendToInput(const std::string& digits);
  void DeleteFromInput();
  void SetInput(const Decimal& amount);
  Decimal InputAmount() const;
  // The smaller of the keypad amount and the balance.
  Decimal InputCutToBalance() const;
  const std::vector<Decimal>& QuickPay() const { return quickPay_; }

  // The last step of every tender: a returned card order is shown; none changes nothing.
  // Whether one came back.
  bool FinalizePayment(CardOrderPtr reply);
  // Cash of the keypad amount; whether the order server took it.
  bool MakeCashPayment();

  // ---- The other tenders (CardPaymentTenders.cpp): whether the order server took the payment;
  // a refused one leaves the card order and the keypad as they were.
  // The keypad amount cut to the balance; an empty number posts nothing.
  bool MakeGCPayment(const std::string& cardNumber);
  // The member's prepaid credit for the keypad amount; without a member "MembershipNotFound".
  bool MakeCustomerPayment(const std::shared_ptr<Membership>& member);
  bool MakeCustomPayment(const std::string& accountName);
  bool MakeCompPayment(const std::string& note);
  // The keypad amount, first cut to the balance on the keypad.
  bool MakeCitconPayment();
  // "Percent" or "Amount" with its value, as the coupon view chose it.
  bool MakeCouponPayment(const std::string& couponType, const Decimal& value);

  // ---- The card tender for the keypad amount cut to the balance. Without a terminal type an
  // "Offline Payment" record is posted; otherwise the shared card sale (CardSale) sells under
  // `Timestamp`, kept in the card-sale journal under "cardorder:<id>", with tip 0 and no
  // surcharge. A kept sale is recorded, never sold again. The record the order server took, or
  // none.
  QCoro::Task<std::shared_ptr<CreditTransactionNew>> MakeCCPaymentAsync();
  bool IsCCTerminalEnabled() const;
  bool CardSaleRunning() const { return cardSale_->Running(); }
  // The first step of every other tender: a kept card sale of the card order shown is settled
  // first (recorded, or found never sold and dropped). True only when the tender may go on; a
  // recorded sale changed what is due, so that tender stops.
  QCoro::Task<bool> SettleKeptCardSaleAsync();

  // The close of a paid card order, on a worker (the cloud writes and the release block); a card
  // order that is not "paid" is not closed. Failures have shown their toasts.
  QCoro::Task<CardOrderCloser::Result> CloseOnWorkerAsync();
  bool IsPaid() const;

  QString InputText() const;
  QVariantList QuickPayList() const;
  QString BalanceText() const;
  QString TotalText() const;

 Q_SIGNALS:
  void InputChanged();
  void QuickPayChanged();
  void CurrentInvoiceChanged();

 private:
  void SetCurrentInvoice(CardOrderPtr cardOrder);
  void SetInputDigits(std::string digits);
  void UpdateQuickPayOptions();
  void WriteTotalsToPole() const;

  // The peer of the shared card sale: "cardorder:<id>" as the journal key, GetCardOrder,
  // PayCardOrderCreditCard, no tip and no signature at the terminal.
  CardSale* MakeCardSale();
  // A card order read from the order server or handed over: a kept sale it lists is dropped.
  void ReadCardSaleJournal();

  CardSale* cardSale_;
  std::string timestamp_;
  CardOrderPtr currentInvoice_;
  std::string input_ = "0";
  bool isInitial_ = false;
  std::vector<Decimal> quickPay_;
};

}  // namespace velk
