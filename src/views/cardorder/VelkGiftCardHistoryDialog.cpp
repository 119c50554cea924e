/*
 * Reads one gift card and its transactions on a worker, hands both to the dialog layer as a
 * request payload and turns them into display texts for QML. ShowCardAsync builds the payload,
 * Prepare unpacks it, and LoadHistory stores it and emits loaded, on which the bound properties
 * are read again. The records are kept as received, so the rows on screen and the printed receipt
 * come from the same list.
 */
#include "views/cardorder/VelkGiftCardHistoryDialog.h"

#include <QVariantMap>

#include <functional>

#include "model/Globals.h"
#include "model/Staff.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The word of a transaction's kind.
std::string KindOf(GiftCardTransType type) {
  switch (type) {
    case GiftCardTransType::NewCard: return Globals::GetTranslatedString(std::string("GiftCardNewCard"));
    case GiftCardTransType::Topup: return Globals::GetTranslatedString(std::string("GiftCardTopup"));
    case GiftCardTransType::Expense: return Globals::GetTranslatedString(std::string("GiftCardExpense"));
    case GiftCardTransType::Void: return Globals::GetTranslatedString(std::string("GiftCardVoid"));
    case GiftCardTransType::Adjust: return Globals::GetTranslatedString(std::string("GiftCardAdjust"));
  }
  // Reached only for a value outside the five cases; the row then shows an empty kind.
  return std::string();
}

}  // namespace

void VelkGiftCardHistoryDialog::Register() {
  DialogRegistry::Register(Name, QStringLiteral("VelkGiftCardHistoryDialog.qml"),
                           [] { return std::make_unique<VelkGiftCardHistoryDialog>(); });
}

QCoro::Task<> VelkGiftCardHistoryDialog::ShowCardAsync(const PageLife& life, std::string cardNumber) {
  // The guard lives until the coroutine ends, so it covers the cloud read as well as the showing.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return;
  struct Read {
    std::shared_ptr<GiftCard> Card;
    std::vector<std::shared_ptr<GiftCardTranHistory>> History;
  };
  // The number is captured by copy because the closure runs on another thread. The history is
  // asked for only once the card was found, and a history without a value becomes an empty list,
  // so the card still shows.
  std::function<Read()> work = [cardNumber] {
    Read read;
    read.Card = CommunicationCloud::GetGiftCard(cardNumber);
    if (read.Card) read.History = CommunicationCloud::GetGiftCardHistory(cardNumber).value_or(decltype(read.History){});
    return read;
  };
  auto reading = PeripheralService::RunOnWorker<Read>(std::move(work), Read{});
  Read read = co_await std::move(reading);
  // The page may have ended during the read. The fallback Read{} has a null Card, so it ends here
  // just like an unknown card.
  if (!life || !read.Card) co_return;
  DialogRequest request{Name, {}};
  request.Payload = Contents{*read.Card, std::move(read.History)};
  co_await DialogManager::Show(std::move(request));
}

VelkGiftCardHistoryDialog::VelkGiftCardHistoryDialog(QObject* parent) : VelkDialogBase(QString(Name), true, parent) {}

void VelkGiftCardHistoryDialog::Prepare(const DialogRequest& request) {
  // The pointer form of any_cast gives null for an empty payload or another type, so such a
  // request loads nothing instead of throwing.
  if (const auto* contents = std::any_cast<Contents>(&request.Payload)) LoadHistory(contents->Card, contents->History);
}

void VelkGiftCardHistoryDialog::LoadHistory(const GiftCard& card,
                                            std::vector<std::shared_ptr<GiftCardTranHistory>> history) {
  // For a card number ending in 5678 the title ends in "****5678".
  const std::vector<std::string> args{Globals::GetTranslatedString(std::string("GiftCardHistory")),
                                      StringUtil::Last(card.CardNumber.value_or(""), 4)};
  title_ = Q(StringUtil::Format("{0} ****{1}", args));
  issueDate_ = Q(card.IssuedDate.ToString("yyyy/MM/dd hh:mm tt"));
  balance_ = Q(DecimalUtil::ToMoney(card.Balance));
  history_ = std::move(history);
  // Comes last because QML reads the title, date, balance and rows on this one signal.
  Q_EMIT loaded();
}

QVariantList VelkGiftCardHistoryDialog::history() const {
  QVariantList rows;
  for (const auto& h : history_) {
    // A null record gives no row, so there can be fewer rows than records.
    if (!h) continue;
    QVariantMap row;
    row["date"] = Q(h->TranDate.ToString("yyyy/MM/dd hh:mm tt"));
    row["kind"] = Q(KindOf(h->TranType));
    row["amount"] = Q(DecimalUtil::ToMoney(h->Amt));
    row["balance"] = Q(DecimalUtil::ToMoney(h->Balance));
    row["branch"] = Q(h->BranchName.value_or(""));
    rows.push_back(row);
  }
  return rows;
}

void VelkGiftCardHistoryDialog::print() {
  Guarded([&] {
    const auto staff = StateManager::CurrentStaff();
    CommunicationPrinter::Print(staff ? staff->NickName : std::nullopt, history_);
  });
}

void VelkGiftCardHistoryDialog::close() {
  Guarded([&] { Close(DiagResult::None); });
}

}  // namespace velk
