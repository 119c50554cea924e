#pragma once
// One gift card as the cloud holds it: its balance, issue date and its transactions (the first
// hundred), with a print button. The gift-card page fills it (LoadHistory) before each showing.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "model/StoredValue.h"
#include "shell/DialogsViews/DialogBase.h"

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
  void Prepare(const DialogRequest&) override {}

 private:
  QString title_, issueDate_, balance_;
  std::vector<std::shared_ptr<GiftCardTranHistory>> history_;
};

}  // namespace velk
