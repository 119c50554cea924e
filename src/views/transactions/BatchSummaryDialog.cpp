/*
 * Keeps a batch summary ready to show and print, and gives the dialog layer a view of it. Reload
 * takes a summary, derives the totals and texts from its details, and then emits the one signal
 * that the bound properties listen to. Rows are built from the details at each read, while the
 * totals are stored as formatted text. The dialog view holds only a weak pointer to the summary,
 * which the page owns.
 */
#include "views/transactions/BatchSummaryDialog.h"

#include <QVariantMap>

#include <any>

#include "model/utils/DecimalUtil.h"
#include "services/CommunicationPrinter.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {
QString Money(const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); }
}  // namespace

void RegisterBatchSummaryDialog() {
  DialogRegistry::Register(BatchSummaryDialog::Name, QStringLiteral("BatchSummaryDialog.qml"),
                           [] { return std::make_unique<BatchSummaryDialogView>(); });
}

// ---- BatchSummaryDialog ----------------------------------------------------------------------

void BatchSummaryDialog::Reload(BatchSummary summary) {
  bs_ = std::move(summary);
  bcsd_ = bs_->Details;
  toText_ = QString::fromStdString(bs_->To.ToString("dddd, MMMM d, yyyy h:mm tt"));
  // The totals must be ready before the signal, since the bound properties reread the stored texts
  // when it fires.
  GetTotals();
  Q_EMIT reloaded();
  if (bs_->IsBatchClose) Print();
}

void BatchSummaryDialog::GetTotals() {
  int count = 0;
  // Sums stay decimal and are formatted once at the end: sales of 10.00 and 5.50 add up before
  // either becomes text.
  Decimal sale, tip, ret, total;
  for (const auto& d : bcsd_) {
    count += d->Count();
    sale += d->Sale();
    tip += d->Tip();
    ret += d->Return();
    total += d->Total();
  }
  countText_ = QString::number(count);
  salesText_ = Money(sale);
  tipsText_ = Money(tip);
  returnText_ = Money(ret);
  totalText_ = Money(total);
}

void BatchSummaryDialog::Print() const {
  // Before the first Reload there is no summary, so nothing is printed.
  if (!bs_) return;
  std::vector<std::shared_ptr<CreditTransactionNew>> transactions;
  for (const auto& d : bcsd_) transactions.insert(transactions.end(), d->Transactions().begin(), d->Transactions().end());
  CommunicationPrinter::Print(transactions, bs_->From, bs_->To, bs_->IsBatchClose);
}

QVariantList BatchSummaryDialog::rows() const {
  QVariantList list;
  for (const auto& d : bcsd_)
    list.push_back(QVariantMap{{"cardType", QString::fromStdString(d->CardType().value_or(""))},
                               {"count", d->Count()},
                               {"sale", Money(d->Sale())},
                               {"tip", Money(d->Tip())},
                               {"ret", Money(d->Return())},
                               {"total", Money(d->Total())}});
  return list;
}

void BatchSummaryDialog::print() {
  Guarded([&] { Print(); });
}

// ---- BatchSummaryDialogView ------------------------------------------------------------------

BatchSummaryDialogView::BatchSummaryDialogView() : VelkDialogBase(QString::fromLatin1(BatchSummaryDialog::Name), false) {}

void BatchSummaryDialogView::Prepare(const DialogRequest& request) {
  // This form of any_cast gives null for a payload of another type instead of throwing; the view
  // then has no summary.
  const auto* page = std::any_cast<QPointer<BatchSummaryDialog>>(&request.Payload);
  summary_ = page ? *page : nullptr;
  Q_EMIT summaryChanged();
}

void BatchSummaryDialogView::cancel() {
  Guarded([&] { Close(DiagResult::None); });
}

}  // namespace velk
