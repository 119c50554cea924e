#pragma once
// The page of the HOME state: the ways to start work. The branch's home-screen layout decides
// which of the nine buttons appear, in which grid cell and in which colour; each button asks for
// its permission and then starts an order, opens a page or the cash drawer. Below them the time
// of the order server's last synchronisation (with a warning when it is more than a day old) and
// the exit button, which logs the staff member out or, with nobody signed in, saves the settings
// and ends the application.
//
// The layout is read once, when the page object is made. The page listens to staff changes
// from navigatedTo until it is left or destroyed.
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/core/DateTime.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"

namespace velk {

// The home buttons by the layout's TypeId.
enum class HomeButton : int32_t {
  Clock = 1,
  Delivery = 2,
  Dinein = 3,
  NoSale = 4,
  PickUp = 5,
  Stay = 6,
  ToGo = 7,
  Online = 8,
  Sale = 9,
};

// The nine buttons with their layout, in TypeId order.
class HomeButtonModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    TypeIdRole = Qt::UserRole + 1,
    NameRole,      // "stayButton"...: the delegate's objectName
    ColumnRole,
    RowRole,
    ShownRole,     // the layout's IsVisible (false without an entry)
    ThemedRole,    // drawn in the theme's primary colour (the layout's default colour)
    FillRole,      // the layout's colour (when not themed)
    InkRole,       // white or black, whichever reads better on FillRole
    LabelKeyRole,  // translation key of the label
    GlyphRole,     // icon-font glyph
  };

  struct Entry {
    HomeButton Type = HomeButton::Clock;
    int Column = 0;
    int Row = 0;
    bool Shown = false;
    bool Themed = true;
    QColor Fill;
    QColor Ink;
  };

  explicit HomeButtonModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Builds the entries from each type's layout setting (none counts as not shown).
  void Load(const std::function<std::shared_ptr<PosHomeSetting>(int typeId)>& layout);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(HomeButton type) const;

  // Grid cells are clamped to this many columns and rows, so a stray coordinate cannot shrink
  // every button to nothing.
  static constexpr int MaxCells = 8;
  // The white or black text colour with the higher contrast on `fill`.
  static QColor InkFor(const QColor& fill);

 private:
  std::vector<Entry> entries_;
};

class HomePage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(HomePageController)
  Q_PROPERTY(QAbstractListModel* buttons READ buttons CONSTANT)
  Q_PROPERTY(int columns READ columns CONSTANT)
  Q_PROPERTY(int rows READ rows CONSTANT)
  Q_PROPERTY(QString exitKey READ exitKey NOTIFY exitChanged)
  Q_PROPERTY(QString exitGlyph READ exitGlyph NOTIFY exitChanged)
  Q_PROPERTY(QString lastSyncText READ lastSyncText NOTIFY lastSyncTextChanged)
  Q_PROPERTY(bool syncWarning READ syncWarning NOTIFY syncWarningChanged)
  Q_PROPERTY(bool isTesting READ isTesting CONSTANT)

 public:
  // How the clock-in and clock-out of the staff is run (the attendance screens install it).
  using ClockInHandler = std::function<QCoro::Task<>()>;

  explicit HomePage(QObject* parent = nullptr);
  ~HomePage() override;

  // ---- Rules of the page, usable without QML.

  // The last synchronisation from the order server's reply: the text without its surrounding
  // double quotes, read as a date and time; the earliest date for no reply, an empty one or
  // one that is not a date.
  static DateTime ParseLastSync(const std::optional<std::string>& reply);
  // Whether the warning shows: the last synchronisation plus one day is before `now`.
  static bool IsSyncStale(const DateTime& lastSync, const DateTime& now);
  // The time as shown ("M/d/yyyy h:mm:ss AM").
  static QString FormatSyncTime(const DateTime& time);

  // What a home button does, after its permission prompt.
  static QCoro::Task<> ActivateAsync(HomeButton button);
  // The exit button: logs the signed-in member out, or with nobody signed in writes the
  // settings file and ends the application (StartupExit).
  static void ExitOrLogout();

  // Returns the previous handler; none makes the clock button do nothing.
  static ClockInHandler SetClockInHandler(ClockInHandler handler);

  // ---- QML.
  QAbstractListModel* buttons() { return &buttons_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  QString exitKey() const { return exitKey_; }
  QString exitGlyph() const { return exitGlyph_; }
  QString lastSyncText() const { return lastSyncText_; }
  bool syncWarning() const { return syncWarning_; }
  bool isTesting() const { return isTesting_; }

  // The page is shown: exit button, staff listener, pole display, last synchronisation, sign
  // out when the terminal is set so, the card terminal's text.
  Q_INVOKABLE void navigatedTo();
  // The page is left: stops listening to staff changes.
  Q_INVOKABLE void navigatedFrom();
  // A home button of that TypeId was tapped.
  Q_INVOKABLE void activate(int typeId);
  Q_INVOKABLE void exit();

  const HomeButtonModel& ButtonModel() const { return buttons_; }

 Q_SIGNALS:
  void exitChanged();
  void lastSyncTextChanged();
  void syncWarningChanged();

 private:
  void UpdateButton();
  void StopListening();

  HomeButtonModel buttons_;
  int columns_ = 1;
  int rows_ = 1;
  QString exitKey_;
  QString exitGlyph_;
  QString lastSyncText_;
  bool syncWarning_ = false;
  bool isTesting_ = false;
  std::optional<SubscriptionId> staffSubscription_;
};

}  // namespace velk
