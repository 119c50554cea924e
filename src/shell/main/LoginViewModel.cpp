/*
 * Keeps the values behind the main page's header and notification pane, and serves the
 * notifications to a list view row by row. The branch part is read from the loaded branch data in
 * one pass, at construction and on each later reload. The notification part runs from the unread
 * list or the order server through the filter mask into the list model. The count is taken before
 * the filters apply, so hiding a kind of notification does not lower the badge. Stranded card
 * sales form a separate list, whose rows carry the key needed to dismiss them.
 */
#include "shell/main/LoginViewModel.h"

#include <QJSEngine>
#include <QVariantMap>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/core/OutsideText.h"
#include "services/CommunicationOrder.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "shell/core/CardSaleSweep.h"
#include "shell/core/Converters.h"
#include "shell/core/StateManager.h"

namespace velk {

std::shared_ptr<INotificationFeed> OrderServerNotificationFeed() {
  struct Feed final : INotificationFeed {
    std::vector<std::shared_ptr<NotificationDTO>> GetNotifications(bool read) override {
      return CommunicationOrder::GetNotifications(read);
    }
  };
  return std::make_shared<Feed>();
}

// ---- NotificationListModel

int NotificationListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself a row and has no children, so views do not look for
  // a tree below it.
  return parent.isValid() ? 0 : int(items_.size());
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= int(items_.size())) return {};
  // Entries are dereferenced without a null check, so Reset must be given a list free of nulls;
  // UpdateNotificationFilter drops them.
  const NotificationDTO& n = *items_[size_t(index.row())];
  auto text = [](const OptString& s) { return QString::fromStdString(s.value_or(std::string())); };
  switch (role) {
    case TitleRole: return text(n.Title);
    case DescriptionRole: return text(n.Description);
    case TimeRole: {
      // The converter's answer is unpacked twice: it must hold a value, and that value must be
      // text. Anything else shows as an empty time.
      const ConvResult shown = Converters::Convert("TimeFormatter", ConvValue{n.Time});
      const auto* value = std::get_if<ConvValue>(&shown);
      const auto* s = value ? std::get_if<std::string>(value) : nullptr;
      return s ? QString::fromStdString(*s) : QString();
    }
    case IsReadRole: return n.IsRead;
    case TypeRole: return text(n.NotificationType);
  }
  return {};
}

QHash<int, QByteArray> NotificationListModel::roleNames() const {
  return {{TitleRole, "title"},
          {DescriptionRole, "description"},
          {TimeRole, "time"},
          {IsReadRole, "isRead"},
          {TypeRole, "notificationType"}};
}

void NotificationListModel::Reset(std::vector<std::shared_ptr<NotificationDTO>> list) {
  beginResetModel();
  items_ = std::move(list);
  endResetModel();
}

std::shared_ptr<NotificationDTO> NotificationListModel::At(int row) const {
  return row >= 0 && row < int(items_.size()) ? items_[size_t(row)] : nullptr;
}

// Matches by address, not by content, so an equal copy finds no row. If the list was rebuilt with
// other objects in the meantime, nothing is announced.
void NotificationListModel::Refresh(const NotificationDTO* notification) {
  for (size_t row = 0; row < items_.size(); ++row) {
    if (items_[row].get() != notification) continue;
    const QModelIndex at = index(int(row));
    Q_EMIT dataChanged(at, at, {IsReadRole});
  }
}

// ---- LoginViewModel

LoginViewModel* LoginViewModel::GetInstance() {
  static LoginViewModel* instance = new LoginViewModel();  // lives for the whole run
  return instance;
}

LoginViewModel* LoginViewModel::create(QQmlEngine*, QJSEngine*) {
  LoginViewModel* instance = GetInstance();
  // Without this the QML engine would take ownership of the object it gets from create and delete
  // it on teardown, while GetInstance still hands out the pointer.
  QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
  return instance;
}

LoginViewModel::LoginViewModel() { ReloadBranchSettings(); }

void LoginViewModel::SetStaffName(std::string name) {
  SetField(staffName_, std::move(name), "staffName");
  // Derived from the field just set, so the name has to be stored first.
  SetField(staffLoggedIn_, !staffName_.empty(), "staffLoggedIn");
}

void LoginViewModel::SetNotificationCount(std::string count) {
  if (count == "0") count.clear();
  CapOutsideText(count);  // a LAN message may set any text
  SetField(notificationCount_, std::move(count), "notificationCount");
}

QUrl LoginViewModel::PickStoreLogo() {
  const auto branch = BranchData::Current();
  const auto company = branch->CompanyDetails();
  const auto terminal = Globals::TerminalSettings();
  // The own logo needs both a company image number of at least 1 and the terminal's switch. If the
  // image then turns out absent or empty, the dummy picture shows instead of the default logo.
  if (company && company->ImageID >= 1 && terminal && terminal->UseOwnLogo) {
    const auto image = branch->CompanyWhiteImage();
    return QUrl(QString::fromLatin1(image && !image->IsEmpty() ? CompanyLogo : MissingLogo));
  }
  return QUrl(QString::fromLatin1(DefaultLogo));
}

void LoginViewModel::ReloadBranchSettings() {
  const auto branch = BranchData::Current();
  const auto other = branch->OtherSettings();
  SetField(payoutVisible_, other && other->AllowPayout, "payoutVisible");
  display_ = branch->DisplaySettings();
  // The image provider is asked again even when the address stays the same.
  storeLogo_ = PickStoreLogo();
  // Only provider addresses get the counter: the first reload gives ?v=1, the next ?v=2, so the
  // address differs and a cached picture is not reused. The packaged qrc logos stay as they are.
  if (storeLogo_.scheme() == QLatin1String("image")) {
    static int generation = 0;
    storeLogo_.setQuery(QStringLiteral("v=%1").arg(++generation));
  }
  NotifyPropertyChanged("storeLogo");
}

int LoginViewModel::FilterMask() const {
  // With online orders and others on and QR orders off, the mask is 1 | 4 = 5. With all three off
  // it is 0, which becomes 7, so the pane is not left blank by its filters.
  const int mask = (ooFilter_ ? 1 : 0) | (qrFilter_ ? 2 : 0) | (otherFilter_ ? 4 : 0);
  return mask == 0 ? 7 : mask;
}

void LoginViewModel::UpdateNotificationFilter() {
  const auto unread = StateManager::AllNotificationList();
  size_t count = 0;
  for (const auto& n : unread) count += n && !n->IsRead ? 1 : 0;
  SetNotificationCount(std::to_string(count));
  // The history view calls the order server right here, so the caller waits for it; the unread
  // view uses the list already at hand.
  const auto source = showHistory_ ? CommunicationOrder::GetNotifications(true) : unread;
  const int mask = FilterMask();
  std::vector<std::shared_ptr<NotificationDTO>> shown;
  for (const auto& n : source) {
    if (n && n->IsOfType(mask)) shown.push_back(n);
  }
  list_.Reset(std::move(shown));
}

void LoginViewModel::SetNotificationHistoryToggle(bool on) {
  setShowNotificationHistory(on);
  UpdateNotificationFilter();
}

void LoginViewModel::ResetForTests() {
  SetStaffName({});
  setOOFilterChecked(true);
  setQRFilterChecked(true);
  setOtherFilterChecked(true);
  SetNotificationCount({});
  setShowNotificationHistory(false);
  list_.Reset({});
  ReloadBranchSettings();
}

void LoginViewModel::RefreshStrandedCardSales() {
  QVariantList rows;
  for (const CardSaleEntry& e : CardSaleSweep::Stranded()) {
    const std::string amount = e.Record ? DecimalUtil::ToMoney(e.Record->TotalAmount) : std::string();
    std::string card = e.Record ? e.Record->CardNum.value_or("") : std::string();
    // Only the last four characters are shown: "12345678" becomes "5678", and a shorter text stays
    // whole.
    if (card.size() > 4) card = card.substr(card.size() - 4);
    const std::vector<std::string> title{e.OrderNumber.value_or(e.OrderOf()), amount};
    const std::vector<std::string> detail{card};
    rows.push_back(QVariantMap{
        {"key", QString::fromStdString(e.Key())},
        {"title", QString::fromStdString(StringUtil::Format(Globals::GetTranslatedString("StrandedCardSale"), title))},
        {"detail",
         QString::fromStdString(StringUtil::Format(Globals::GetTranslatedString("StrandedCardSaleDetail"), detail))}});
  }
  // An unchanged list raises no signal, so the view keeps its rows when a sweep altered nothing.
  if (rows == stranded_) return;
  stranded_ = std::move(rows);
  Q_EMIT strandedCardSalesChanged();
}

std::string LoginViewModel::StrandedCardSaleKey(int row) const {
  // Row numbers refer to the list as last refreshed. The empty key for a row outside it makes the
  // dismissal stop before any prompt.
  if (row < 0 || row >= stranded_.size()) return std::string();
  return stranded_[row].toMap().value("key").toString().toStdString();
}

}  // namespace velk
