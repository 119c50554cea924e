#include "views/cardorder/VelkGiftCardHistoryDialog.h"

#include <QVariantMap>

#include "model/Globals.h"
#include "model/Staff.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationPrinter.h"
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
  return std::string();
}

}  // namespace

VelkGiftCardHistoryDialog::VelkGiftCardHistoryDialog(QObject* parent) : VelkDialogBase(QString(Name), true, parent) {}

void VelkGiftCardHistoryDialog::LoadHistory(const GiftCard& card,
                                            std::vector<std::shared_ptr<GiftCardTranHistory>> history) {
  const std::vector<std::string> args{Globals::GetTranslatedString(std::string("GiftCardHistory")),
                                      StringUtil::Last(card.CardNumber.value_or(""), 4)};
  title_ = Q(StringUtil::Format("{0} ****{1}", args));
  issueDate_ = Q(card.IssuedDate.ToString("yyyy/MM/dd hh:mm tt"));
  balance_ = Q(DecimalUtil::ToMoney(card.Balance));
  history_ = std::move(history);
  Q_EMIT loaded();
}

QVariantList VelkGiftCardHistoryDialog::history() const {
  QVariantList rows;
  for (const auto& h : history_) {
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
