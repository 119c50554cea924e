#pragma once
// The summary by card type, of a batch close or of the loaded transactions. The card
// transactions page owns one BatchSummaryDialog (the summary it shows, its totals and its print)
// and shows it on the dialog layer through the presenter: the registered BatchSummaryDialogView
// takes the page's summary from the request and draws it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "model/CreditTransactions.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/ViewModelBase.h"

namespace velk {

class BatchSummaryDialog : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantList rows READ rows NOTIFY reloaded)
  Q_PROPERTY(QString countText READ countText NOTIFY reloaded)
  Q_PROPERTY(QString salesText READ salesText NOTIFY reloaded)
  Q_PROPERTY(QString tipsText READ tipsText NOTIFY reloaded)
  Q_PROPERTY(QString returnText READ returnText NOTIFY reloaded)
  Q_PROPERTY(QString totalText READ totalText NOTIFY reloaded)
  Q_PROPERTY(QString toText READ toText NOTIFY reloaded)
  Q_PROPERTY(bool isBatchClose READ isBatchClose NOTIFY reloaded)

 public:
  static constexpr const char* Name = "BatchSummaryDialog";

  explicit BatchSummaryDialog(QObject* parent = nullptr) : _ViewModelBase(parent) {}

  // Shows a summary; a batch close is printed at once.
  void Reload(BatchSummary summary);
  // The totals over the rows.
  void GetTotals();
  // The summary's transactions as the batch report or the card summary report.
  void Print() const;

  const std::optional<BatchSummary>& BS() const { return bs_; }
  const std::vector<std::shared_ptr<BatchSummaryDetail>>& BCSD() const { return bcsd_; }

  QVariantList rows() const;
  QString countText() const { return countText_; }
  QString salesText() const { return salesText_; }
  QString tipsText() const { return tipsText_; }
  QString returnText() const { return returnText_; }
  QString totalText() const { return totalText_; }
  QString toText() const { return toText_; }
  bool isBatchClose() const { return bs_ && bs_->IsBatchClose; }

  Q_INVOKABLE void print();

 Q_SIGNALS:
  void reloaded();

 private:
  std::optional<BatchSummary> bs_;
  std::vector<std::shared_ptr<BatchSummaryDetail>> bcsd_;
  QString countText_, salesText_, tipsText_, returnText_, totalText_, toText_;
};

// The dialog layer's view of a page's BatchSummaryDialog (the request's payload).
class BatchSummaryDialogView : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::BatchSummaryDialog* summary READ summary NOTIFY summaryChanged)

 public:
  BatchSummaryDialogView();
  BatchSummaryDialog* summary() const { return summary_; }
  // The close button.
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void summaryChanged();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  QPointer<BatchSummaryDialog> summary_;
};

// Registers the view with the dialog layer.
void RegisterBatchSummaryDialog();

}  // namespace velk
