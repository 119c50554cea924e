#pragma once
// The quick-pay amount dialog: one money amount, tapped from a few offered amounts or typed on
// its keypad or the keyboard's digit row. A new view model serves each question; the caller
// reads the amount after the dialog closed, however it closed, and acts on an amount above 0.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <string>
#include <vector>

#include "model/core/Decimal.h"
#include "shell/DialogsViews/DialogBase.h"

namespace velk {

class QuickPayDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString DisplayText READ DisplayTextQ NOTIFY DisplayTextChanged)
  Q_PROPERTY(QStringList QuickPay READ QuickPayQ CONSTANT)

 public:
  // An entry of more characters than this turns into the largest amount on the next push.
  static constexpr std::size_t MaxInput = 8;
  static constexpr const char* LargestInput = "999999999";

  explicit QuickPayDialogViewModel(const std::vector<Decimal>& amounts, QObject* parent = nullptr);

  const std::string& Input() const { return input_; }
  const std::string& DisplayText() const { return displayText_; }
  const std::vector<std::string>& QuickPay() const { return quickPay_; }
  // Appends the digits of `text`; an entry already longer than MaxInput becomes LargestInput.
  void PushInput(const std::string& text);
  void PopInput();
  void SetInput(std::string text);
  // The entry read as cents (an offered amount's text already holds its point).
  Decimal GetAmount() const;

  QString DisplayTextQ() const { return QString::fromStdString(displayText_); }
  QStringList QuickPayQ() const;

 Q_SIGNALS:
  void DisplayTextChanged();

 private:
  void Refresh();
  std::string input_;
  std::string displayText_;
  std::vector<std::string> quickPay_;
};

class VelkQuickPay : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::QuickPayDialogViewModel* viewModel READ viewModel NOTIFY viewModelChanged)
  Q_PROPERTY(QUrl storeLogo READ storeLogo NOTIFY viewModelChanged)

 public:
  static constexpr const char* Name = "VelkQuickPay";
  static constexpr const char* DummyLogo = "qrc:/images/dummy.png";
  static constexpr const char* CompanyLogo = "image://branch/companywhite";

  explicit VelkQuickPay(QObject* parent = nullptr);
  ~VelkQuickPay() override;

  // Asks for one amount, offering `amounts`: the amount typed or tapped, 0 when the dialog
  // could not be shown.
  static QCoro::Task<Decimal> AskAsync(std::vector<Decimal> amounts);
  // The amount of an answer of this dialog.
  static Decimal AmountOf(const DialogAnswer& answer);

  QuickPayDialogViewModel* viewModel() const { return viewModel_.get(); }
  QUrl storeLogo() const { return storeLogo_; }
  // The keyboard while open: Enter closes, the digit row types, Backspace deletes; the number
  // pad and every other key change nothing. Returns whether the key was used.
  bool HandleKey(int key, bool numberPad);

  Q_INVOKABLE void quickAmount(const QString& text);
  Q_INVOKABLE void numberClicked(const QString& text);
  Q_INVOKABLE void deleteClicked();
  Q_INVOKABLE void done();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void viewModelChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;
  void Opened() override;
  void Closed() override;

 private:
  class Keys;
  std::unique_ptr<QuickPayDialogViewModel> viewModel_;
  std::unique_ptr<Keys> keys_;
  QUrl storeLogo_;
};

}  // namespace velk
