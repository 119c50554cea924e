#pragma once
// One gift card as the cloud holds it: its balance, issue date and its transactions (the first
// hundred), with a print button. One instance, registered with the dialog layer; ShowCardAsync
// reads the card and shows it under the one-dialog guard.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <string>
#include <vector>

#include "model/StoredValue.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/PageLife.h"

namespace velk {

class VelkGiftCardHistoryDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString historyTitle READ historyTitle NOTIFY loaded)
  Q_PROPERTY(QString issueDate READ issueDate NOTIFY loaded)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY loaded)
  Q_PROPERTY(QVariantList history READ history NOTIFY loaded)

 public:
  static constexpr const char* Name = "VelkGiftCardHistoryDialog";
  static void Register();

  // What a showing is of (the request's payload).
  struct Contents {
    GiftCard Card;
    std::vector<std::shared_ptr<GiftCardTranHistory>> History;
  };
  // The card and its history read from the cloud on a worker, then shown; nothing while another
  // dialog is open, for a card the cloud does not know, or once `life` ended.
  static QCoro::Task<> ShowCardAsync(const PageLife& life, std::string cardNumber);

  explicit VelkGiftCardHistoryDialog(QObject* parent = nullptr);

  void LoadHistory(const GiftCard& card, std::vector<std::shared_ptr<GiftCardTranHistory>> history);
  const std::vector<std::shared_ptr<GiftCardTranHistory>>& GCHistory() const { return history_; }

  QString historyTitle() const { return title_; }
  QString issueDate() const { return issueDate_; }
  QString balanceText() const { return balance_; }
  QVariantList history() const;

  // The gift-card history receipt, then the dialog stays open.
  Q_INVOKABLE void print();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void loaded();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  QString title_, issueDate_, balance_;
  std::vector<std::shared_ptr<GiftCardTranHistory>> history_;
};

}  // namespace velk
