/*
 * Turns the branch's home-screen layout into a button model and carries out what a tap on a button
 * asks for. The constructor loads the buttons once and sizes the grid from the shown ones;
 * navigatedTo refreshes the exit button, the staff subscription and the synchronisation time on
 * each visit, and navigatedFrom or the destructor ends the subscription. A tap passes from
 * activate, which checks the id, to ActivateAsync, which changes the page state or the current
 * order only after a granted permission. The look and the action of the exit button both follow
 * StateManager::CurrentStaff.
 */
#include "shell/main/HomePage.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <array>
#include <utility>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/CommunicationPrinter.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderServerCall.h"
#include "shell/core/StateManager.h"
#include "shell/startup/StartupExit.h"

namespace velk {
namespace {

struct ButtonFace {
  HomeButton Type;
  const char* Name;
  const char* LabelKey;
  char16_t Glyph;
};

// In TypeId order.
constexpr std::array<ButtonFace, 9> Faces{{
    {HomeButton::Clock, "clockButton", "ClockInOutText/Text", u'\uE823'},
    {HomeButton::Delivery, "deliveryButton", "DeliveryText/Text", u'\uF35E'},
    {HomeButton::Dinein, "dineinButton", "DineinText/Text", u'\uF3B3'},
    {HomeButton::NoSale, "noSaleButton", "NoSaleText/Text", u'\uF3B4'},
    {HomeButton::PickUp, "pickupButton", "PickupText/Text", u'\uF35B'},
    {HomeButton::Stay, "stayButton", "StayText/Text", u'\uF35A'},
    {HomeButton::ToGo, "togoButton", "ToGoText/Text", u'\uF316'},
    {HomeButton::Online, "onlineOrderButton", "OnlineOrderText/Text", u'\uF355'},
    {HomeButton::Sale, "saleButton", "SaleText/Text", u'\uE7BF'},
}};

// Type ids start at 1, so Sale (9) is at index 8. This holds only while Faces keeps one row per
// id, in order and without gaps; the index is not checked.
const ButtonFace& FaceOf(HomeButton type) { return Faces[std::size_t(int(type) - 1)]; }

// The layout's default colour stands for the theme's primary colour (as PosHomeSetting reads
// it), so those buttons follow the theme when it changes.
constexpr const char* LayoutDefaultColor = "#6CBEBF";

constexpr char16_t ExitGlyph = u'\uF305';
constexpr char16_t LogoutGlyph = u'\uF30B';

// Returns a reference so that SetClockInHandler can swap the stored handler in place; the local
// static exists from the first call on.
HomePage::ClockInHandler& ClockIn() {
  static HomePage::ClockInHandler handler;
  return handler;
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white: each channel is made
// linear before weighting. Alpha plays no part.
double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

const char* OrderTypeOf(HomeButton button) {
  switch (button) {
    case HomeButton::Stay: return OrderStrings::ORDER_TYPE_STAY;
    case HomeButton::ToGo: return OrderStrings::ORDER_TYPE_TOGO;
    default: return OrderStrings::ORDER_TYPE_SALE;
  }
}

}  // namespace

// ---- The buttons ----------------------------------------------------------------------------

QColor HomeButtonModel::InkFor(const QColor& fill) {
  const double l = Luminance(fill);
  const double onWhite = (1.0 + 0.05) / (l + 0.05);
  const double onBlack = (l + 0.05) / 0.05;
  // The two contrasts meet at a luminance of about 0.179; lighter fills get black ink, and a tie
  // gives white. A white fill has contrast 1 with white and 21 with black, so it gets black.
  return onBlack > onWhite ? ThemeManager::BlackBrush() : ThemeManager::WhiteBrush();
}

void HomeButtonModel::Load(const std::function<std::shared_ptr<PosHomeSetting>(int typeId)>& layout) {
  // The entries may change only between the begin and end of the reset, which tells attached views
  // to discard what they hold.
  beginResetModel();
  entries_.clear();
  for (const ButtonFace& face : Faces) {
    Entry e;
    e.Type = face.Type;
    // Without a layout or a setting the entry keeps its defaults (hidden, cell 0/0, themed) but is
    // still added, so the model has a row for each face.
    const std::shared_ptr<PosHomeSetting> s = layout ? layout(int(face.Type)) : nullptr;
    if (s) {
      // With eight cells the valid range is 0 to 7: an X of 12 becomes 7 and -1 becomes 0.
      e.Column = std::clamp(s->X, 0, MaxCells - 1);
      e.Row = std::clamp(s->Y, 0, MaxCells - 1);
      e.Shown = s->IsVisible;
      // A missing colour, an empty one and the default one all follow the theme. The default is
      // matched as exact text, including case.
      e.Themed = !s->Color || s->Color->empty() || *s->Color == LayoutDefaultColor;
      if (!e.Themed) {
        const velk::Color c = s->ColorBrush();
        // A colour text that does not parse gives transparent black: the button would vanish.
        if (c.A == 0) {
          e.Themed = true;
        } else {
          e.Fill = QColor(c.R, c.G, c.B, c.A);
          e.Ink = InkFor(e.Fill);
        }
      }
    }
    entries_.push_back(e);
  }
  endResetModel();
}

// The pointer leads into entries_, so it is valid only until the next Load.
const HomeButtonModel::Entry* HomeButtonModel::Find(HomeButton type) const {
  for (const Entry& e : entries_)
    if (e.Type == type) return &e;
  return nullptr;
}

int HomeButtonModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has rows, so a valid parent reports none.
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant HomeButtonModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= int(entries_.size())) return {};
  const Entry& e = entries_[std::size_t(index.row())];
  const ButtonFace& face = FaceOf(e.Type);
  switch (role) {
    case TypeIdRole: return int(e.Type);
    case NameRole: return QString::fromLatin1(face.Name);
    case ColumnRole: return e.Column;
    case RowRole: return e.Row;
    case ShownRole: return e.Shown;
    case ThemedRole: return e.Themed;
    // An invalid colour for a themed entry, as is the ink; a delegate has to look at ThemedRole
    // first.
    case FillRole: return e.Fill;
    case InkRole: return e.Ink;
    case LabelKeyRole: return QString::fromLatin1(face.LabelKey);
    case GlyphRole: return QString(QChar(face.Glyph));
    default: return {};
  }
}

QHash<int, QByteArray> HomeButtonModel::roleNames() const {
  return {{TypeIdRole, "typeId"}, {NameRole, "name"},         {ColumnRole, "column"},  {RowRole, "row"},
          {ShownRole, "shown"},   {ThemedRole, "themed"},     {FillRole, "fill"},      {InkRole, "ink"},
          {LabelKeyRole, "labelKey"}, {GlyphRole, "glyph"}};
}

// ---- The page -------------------------------------------------------------------------------

HomePage::HomePage(QObject* parent)
    : _ViewModelBase(parent), buttons_(this), isTesting_(Globals::IsPrerelease()) {
  buttons_.Load([](int typeId) { return BranchData::GetHomeSetting(typeId); });
  for (const auto& e : buttons_.Entries()) {
    // Hidden buttons do not stretch the grid. A shown button in column 3 makes it four columns
    // wide; with none shown it stays 1 by 1.
    if (!e.Shown) continue;
    columns_ = std::max(columns_, e.Column + 1);
    rows_ = std::max(rows_, e.Row + 1);
  }
  UpdateButton();
}

// The subscribed callback captures this page, so it must be removed before the object is gone.
HomePage::~HomePage() { StopListening(); }

DateTime HomePage::ParseLastSync(const std::optional<std::string>& reply) {
  try {
    const DateTime time = CommunicationOrder::ReadDateTime(reply, true).value_or(DateTime::MinValue());
    // Only a time marked as UTC is converted, which puts it on the same local clock as the
    // DateTime::Now it is compared with.
    return time.Kind() == DateTimeKind::Utc ? time.ToLocalTime() : time;
  } catch (const std::exception&) {
    return DateTime::MinValue();
  }
}

// Exactly 24 hours still counts as fresh. The earliest date, which ParseLastSync returns for an
// unusable reply, counts as stale, so a failed request raises the warning too.
bool HomePage::IsSyncStale(const DateTime& lastSync, const DateTime& now) {
  // As a difference, so that no date near the end of the calendar overflows.
  return now - lastSync > TimeSpan(TimeSpan::TicksPerDay);
}

QString HomePage::FormatSyncTime(const DateTime& time) {
  return QString::fromStdString(time.ToString("M/d/yyyy h:mm:ss tt"));
}

HomePage::ClockInHandler HomePage::SetClockInHandler(ClockInHandler handler) {
  return std::exchange(ClockIn(), std::move(handler));
}

QCoro::Task<> HomePage::ActivateAsync(HomeButton button) {
  switch (button) {
    case HomeButton::Stay:
    case HomeButton::ToGo:
    case HomeButton::Sale: {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TakeOrder, false);
      if (!allowed) co_return;
      const std::string orderType = OrderTypeOf(button);
      co_await CallOrderServerAsync([&] {
        // A refused creation gives none; ORDER then falls back to HOME.
        OrderManager::SetCurrentOrder(CommunicationOrder::CreateOrder(orderType, 1, std::nullopt, std::nullopt,
                                                                      std::nullopt, std::nullopt, Decimal(0)));
        // Must follow SetCurrentOrder: the rules for ORDER look at the current order at this
        // moment, and in the reverse sequence they would judge the previous one.
        StateManager::SetPOSState(POS_STATE::ORDER);
      });
      co_return;
    }
    case HomeButton::PickUp:
    case HomeButton::Delivery: {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TakeOrder, false);
      if (!allowed) co_return;
      const char* type = button == HomeButton::PickUp ? OrderStrings::ORDER_TYPE_PICKUP : OrderStrings::ORDER_TYPE_DELIVERY;
      // No order is created here; the chosen type travels to the next page as the navigation
      // parameter "OrderType".
      StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY, {{std::string("OrderType"), std::string(type)}});
      co_return;
    }
    case HomeButton::Dinein:
    case HomeButton::Online: {
      std::vector<PermissionType> both{PermissionType::TakeOrder, PermissionType::AccessOrders};
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(std::move(both));
      if (!allowed) co_return;
      StateManager::SetPOSState(button == HomeButton::Dinein ? POS_STATE::FLOORPLAN : POS_STATE::ONLINEORDER);
      co_return;
    }
    case HomeButton::NoSale: {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::OpenCashDrawer, false);
      if (allowed) CommunicationPrinter::OpenCashDrawer();  // handed to a worker, not awaited
      co_return;
    }
    // The only case without a permission prompt: the installed handler runs straight away.
    case HomeButton::Clock: {
      // A copy: the handler may replace itself while it runs.
      const ClockInHandler handler = ClockIn();
      if (handler) co_await handler();
      co_return;
    }
  }
}

void HomePage::ExitOrLogout() {
  if (StateManager::CurrentStaff()) {
    StateManager::SetStaff(nullptr);
    // Signing out ends the action, so leaving the application from a signed-in state takes a
    // second tap.
    return;
  }
  Globals::WriteSettings();
  StartupExit::Quit();
}

void HomePage::navigatedTo() {
  Guarded([&] {
    UpdateButton();
    // A second navigatedTo without leaving in between must not subscribe again: the first id would
    // be overwritten and could no longer be unsubscribed.
    if (!staffSubscription_) {
      staffSubscription_ = StateManager::StaffChangedEvent.Subscribe([this](const void*, const std::shared_ptr<Staff>&) {
        // The event arrives on whichever thread raised it. Passing this page as context moves the
        // update to the page's thread, and a call still queued when the page is destroyed is
        // dropped.
        QMetaObject::invokeMethod(this, [this] { Guarded([&] { UpdateButton(); }); });
      });
    }
    const auto contents = BranchData::Current();
    const auto company = contents->CompanyDetails();
    CommunicationPrinter::WritePoleDisplay("Welcome to " + (company ? company->CompanyName.value_or("") : std::string()),
                                           std::string());
    const DateTime lastSync = ParseLastSync(CommunicationOrder::GET("api/Analytics/last-sync-time"));
    SetField(lastSyncText_, FormatSyncTime(lastSync), "lastSyncText");
    SetField(syncWarning_, IsSyncStale(lastSync, DateTime::Now()), "syncWarning");
    const auto terminal = Globals::TerminalSettings();
    // Has to come after the subscription: UpdateButton ran above while the member was still signed
    // in, and the event raised here is what switches the button from logout to exit.
    if (terminal && terminal->HomeLogout) StateManager::SetStaff(nullptr);
    const auto branch = contents->BranchDetails();
    CommunicationPayment::SetText(branch ? branch->Name : std::nullopt);
  });
}

void HomePage::navigatedFrom() {
  Guarded([&] { StopListening(); });
}

void HomePage::activate(int typeId) {
  Guarded([&] {
    // The id is a plain int from QML; 0 or 10 is dropped here, before the cast to HomeButton,
    // because FaceOf and the switch know only 1 to 9.
    if (typeId < int(HomeButton::Clock) || typeId > int(HomeButton::Sale)) return;
    Launch(ActivateAsync(HomeButton(typeId)));
  });
}

void HomePage::exit() {
  Guarded([&] {
    ExitOrLogout();
    // Refreshes the button even when no staff subscription is active. A repeat through the event
    // does no harm, since the result depends only on who is signed in.
    UpdateButton();
  });
}

void HomePage::UpdateButton() {
  const bool signedIn = StateManager::CurrentStaff() != nullptr;
  exitKey_ = signedIn ? QStringLiteral("LogoutText/Text") : QStringLiteral("ExitText/Text");
  exitGlyph_ = QString(QChar(signedIn ? LogoutGlyph : ExitGlyph));
  // One signal serves both properties, so key and glyph are both set before it is raised.
  Q_EMIT exitChanged();
}

void HomePage::StopListening() {
  if (staffSubscription_) StateManager::StaffChangedEvent.Unsubscribe(*staffSubscription_);
  // Clearing the id makes a second call do nothing, as when the destructor runs after
  // navigatedFrom, and lets the next navigatedTo subscribe again.
  staffSubscription_.reset();
}

}  // namespace velk
