#pragma once
// The payout page's state, kept for the whole run: the entry form (a new payout, or a recorded
// one being edited on an approver's word) and the payouts of the chosen day.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/OrderEntryEntities.h"
#include "model/Reports.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class PayoutViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString PayoutStaff READ payoutStaff NOTIFY FormChanged)
  Q_PROPERTY(QString PayoutTime READ payoutTime NOTIFY FormChanged)
  Q_PROPERTY(QString Description READ description WRITE setDescription NOTIFY FormChanged)
  Q_PROPERTY(QString PayoutTo READ payoutTo WRITE setPayoutTo NOTIFY FormChanged)
  Q_PROPERTY(QString AmountText READ amountText NOTIFY FormChanged)
  Q_PROPERTY(bool IsNewPayout READ isNewPayout NOTIFY FormChanged)
  Q_PROPERTY(QVariantList PaymentTypeList READ paymentTypeList CONSTANT)
  Q_PROPERTY(QString SelectedPaymentType READ selectedPaymentType WRITE setSelectedPaymentType NOTIFY FormChanged)
  Q_PROPERTY(QStringList PayoutCategoryList READ payoutCategoryList CONSTANT)
  Q_PROPERTY(QString SelectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY FormChanged)
  Q_PROPERTY(QString SelectedDate READ selectedDateText NOTIFY SelectedDateChanged)
  Q_PROPERTY(velk::RecordListModelBase* PayoutHistory READ payoutHistory CONSTANT)

 public:
  using PayoutPtr = std::shared_ptr<Payout>;

  static PayoutViewModel* GetInstance();
  static void ResetForTests();

  void InitLists();
  // The day's payouts, newest first (equal times keep the server's order); voided ones stay.
  void LoadPayoutHistory();
  // A fresh form: the signed-in member pays out in cash, the first category, to "waiters".
  void StartNewPayout();
  // The form shows a recorded payout for editing, on the approver's word.
  void LoadPayout(const PayoutPtr& payout, const OptString& staffNickName);
  bool IsPayoutValid() const { return Amount > Decimal(); }
  // Records the form as a new payout / saves the edit; the payout, or none (each tells why).
  PayoutPtr CreatePayout();
  PayoutPtr UpdatePayout();
  bool DeletePayout(const PayoutPtr& payout, const OptString& staffNickName);

  // A change reloads the history.
  void SetSelectedDate(DateTime date);
  const DateTime& SelectedDate() const { return selectedDate_; }
  void SetAmount(const Decimal& amount);

  const std::vector<PayoutPtr>& History() const { return history_->Items(); }
  const PayoutPtr& PayoutToUpdate() const { return payoutToUpdate_; }
  const std::vector<TextItemEntity>& PaymentTypes() const { return paymentTypes_; }
  const std::vector<std::string>& Categories() const { return categories_; }
  const std::optional<TextItemEntity>& SelectedType() const { return selectedType_; }
  const OptString& Category() const { return selectedCategory_; }

  OptString UpdateStaff;
  std::string Staff;  // PayoutStaff
  std::string Time;   // PayoutTime as shown
  std::string Desc;
  std::string To;
  Decimal Amount;
  bool NewPayout = true;

  QString payoutStaff() const { return QString::fromStdString(Staff); }
  QString payoutTime() const { return QString::fromStdString(Time); }
  QString description() const { return QString::fromStdString(Desc); }
  void setDescription(const QString& text);
  QString payoutTo() const { return QString::fromStdString(To); }
  void setPayoutTo(const QString& text);
  QString amountText() const;
  bool isNewPayout() const { return NewPayout; }
  QVariantList paymentTypeList() const;
  QString selectedPaymentType() const;
  void setSelectedPaymentType(const QString& key);
  QStringList payoutCategoryList() const;
  QString selectedCategory() const;
  void setSelectedCategory(const QString& name);
  QString selectedDateText() const;
  RecordListModelBase* payoutHistory() const { return history_; }

 Q_SIGNALS:
  void FormChanged();
  void SelectedDateChanged();

 private:
  PayoutViewModel();
  // The form's type and category; false (and the toast) when one is missing or the amount is 0.
  bool FormComplete() const;

  PayoutPtr payoutToUpdate_;
  std::vector<TextItemEntity> paymentTypes_;
  std::vector<std::string> categories_;
  std::optional<TextItemEntity> selectedType_;
  OptString selectedCategory_;
  DateTime selectedDate_;
  RecordListModel<Payout>* history_;
};

}  // namespace velk
