#pragma once
// The EBT sub-view: the order's lines split into food-stamp and other items, how much the
// chosen benefit (food or cash) may pay, the card's balances, and the sale on the card
// terminal, which the payment page's view model posts as an EBT payment.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <string>
#include <vector>

#include "model/CreditTransactions.h"
#include "model/OrderDetails.h"
#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"

namespace velk {

class PaymentViewModel;

class EBTViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantList FoodStampItems READ FoodStampItemsQ NOTIFY ItemsChanged)
  Q_PROPERTY(QVariantList OtherItems READ OtherItemsQ NOTIFY ItemsChanged)
  Q_PROPERTY(int FoodStampItemsCount READ FoodStampItemsCount NOTIFY ItemsChanged)
  Q_PROPERTY(int OtherItemsCount READ OtherItemsCount NOTIFY ItemsChanged)
  Q_PROPERTY(QString FoodStampItemsTotal READ FoodStampItemsTotalText NOTIFY ItemsChanged)
  Q_PROPERTY(QString OtherItemItemsTotal READ OtherItemItemsTotalText NOTIFY ItemsChanged)
  Q_PROPERTY(QString Input READ InputText NOTIFY InputChanged)
  Q_PROPERTY(bool CanPay READ CanPay NOTIFY InputChanged)
  Q_PROPERTY(QVariantMap EBTInfo READ EBTInfoQ NOTIFY EBTInfoChanged)

 public:
  static constexpr const char* Food = "food";
  static constexpr const char* Cash = "cash";

  static EBTViewModel* GetInstance();
  static void ResetForTests();

  // The current order's lines by kind (a line whose item the menu lacks is another item), the
  // balances cleared, the food benefit's limit.
  void Reload();
  // The benefit's limit becomes the amount: food at most the order's total less its order
  // discount, its food items less their earlier food payments, and what is due; cash what is due.
  void ResetInput(const std::string& ebtType);
  // At most the limit.
  void UpdateInputValue(const Decimal& value);
  void SetEBTInfo(std::shared_ptr<EBTInquiryResponse> info);

  const Decimal& MaxEBTPayableValue() const { return max_; }
  const Decimal& Input() const { return input_; }
  bool CanPay() const { return input_ > Decimal(); }
  const std::vector<std::shared_ptr<OrderDetails>>& FoodStampItems() const { return food_; }
  const std::vector<std::shared_ptr<OrderDetails>>& OtherItems() const { return other_; }
  int FoodStampItemsCount() const { return foodCount_; }
  int OtherItemsCount() const { return otherCount_; }
  const Decimal& FoodStampItemsTotal() const { return foodTotal_; }
  const Decimal& OtherItemItemsTotal() const { return otherTotal_; }
  const std::shared_ptr<EBTInquiryResponse>& EBTInfo() const { return info_; }

  QVariantList FoodStampItemsQ() const;
  QVariantList OtherItemsQ() const;
  QString FoodStampItemsTotalText() const;
  QString OtherItemItemsTotalText() const;
  QString InputText() const;
  QVariantMap EBTInfoQ() const;

 Q_SIGNALS:
  void ItemsChanged();
  void InputChanged();
  void EBTInfoChanged();

 private:
  EBTViewModel() = default;
  void SetInput(const Decimal& value);

  Decimal max_, input_;
  std::vector<std::shared_ptr<OrderDetails>> food_, other_;
  int foodCount_ = 0, otherCount_ = 0;
  Decimal foodTotal_, otherTotal_;
  std::shared_ptr<EBTInquiryResponse> info_;
};

class EBTView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(EBTViewController)
  Q_PROPERTY(velk::EBTViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool foodChosen READ foodChosen NOTIFY foodChosenChanged)
  Q_PROPERTY(QString amountDue READ amountDue NOTIFY amountsChanged)
  Q_PROPERTY(QString orderTotal READ orderTotal NOTIFY amountsChanged)

 public:
  explicit EBTView(QObject* parent = nullptr);
  EBTViewModel* viewModel() const { return EBTViewModel::GetInstance(); }

  // A new reference number for the visit, the lines again, the food benefit.
  void NavigatedTo();
  void ChooseFood(bool food);
  std::string EBTType() const { return food_ ? EBTViewModel::Food : EBTViewModel::Cash; }
  const std::string& Secret() const { return secret_; }
  bool foodChosen() const { return food_; }
  QString amountDue() const;
  QString orderTotal() const;

  QCoro::Task<> ChangePaymentAmountAsync();
  QCoro::Task<> CheckBalanceAsync();
  // A sale is journaled (its reference before the terminal is asked, its approved record before
  // it is posted), so that an EBT sale of this order that may not be recorded yet is found and
  // recorded by the next tap or visit instead of debiting the card again. The view returns to
  // the main view only once the order server took the payment.
  QCoro::Task<> PayEBTAsync();

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void foodStampChecked();
  Q_INVOKABLE void cashChecked();
  Q_INVOKABLE void changePaymentAmount();
  Q_INVOKABLE void checkBalance();
  Q_INVOKABLE void payEBT();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void foodChosenChanged();
  void amountsChanged();

 private:
  enum class Earlier { None, Recorded, Pending };
  // The order's journaled EBT sale: recorded when the order already shows it or the server
  // takes it now; a reference the terminal does not know is dropped (None).
  QCoro::Task<Earlier> RecordEarlierSaleAsync(std::string orderID);
  bool PostJournaled(const std::string& key, const CreditTransactionNew& record);

  PaymentViewModel* vm_;
  std::string secret_;
  bool food_ = true;
};

}  // namespace velk
