#pragma once
// The terminal settings page's view model: a copy of this terminal's settings being edited, the
// terminal's name being edited, the choice lists, and the width of one settings tile. Nothing
// reaches the saved settings before SaveSettingsAsync.
//
// QML reads the copy through `setting` (re-read only when LoadTerminalSettings replaces it) and
// writes each edit back with setValue or choose; the rows that follow the card terminal's type
// and the notification repeat choice follow every edit.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/TerminalSetting.h"
#include "shell/ViewModelBase.h"

namespace velk {

// Which of the card terminal's rows show for a terminal type.
struct CardTerminalRows {
  bool Address = false;    // IPBlock / IPSwitch
  bool Serial = false;     // HSNBlock / HSNSwitch (the CardConnect terminal's serial number)
  bool Signature = false;  // RequestSignBlock / RequestSignSwitch
  bool Tip = false;        // RequestTipBlock / RequestTipSwitch
  bool Display = false;    // CloverDisplayBlock / CloverDisplaySwitch
  friend bool operator==(const CardTerminalRows&, const CardTerminalRows&) = default;
};

class TerminalSettingViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap setting READ setting NOTIFY TempSettingChanged)
  Q_PROPERTY(QString terminalName READ terminalName WRITE setTerminalName NOTIFY TerminalNameChanged)
  Q_PROPERTY(QString branchName READ branchName CONSTANT)
  Q_PROPERTY(double itemWidth READ itemWidth NOTIFY ItemWidthChanged)
  Q_PROPERTY(QStringList comPorts READ comPorts CONSTANT)
  Q_PROPERTY(QStringList lineDisplayCommandSets READ lineDisplayCommandSets CONSTANT)
  Q_PROPERTY(QStringList creditTerminals READ creditTerminals CONSTANT)
  Q_PROPERTY(QVariantMap cardRows READ cardRows NOTIFY edited)
  Q_PROPERTY(bool playCountShown READ playCountShown NOTIFY edited)
  // Counts the loads and edits of the copy: bindings that read the copy through a call depend
  // on it.
  Q_PROPERTY(int revision READ revision NOTIFY edited)

 public:
  // The card terminals offered, in this order, by their values (not their positions).
  static const std::vector<CreditTerminalType>& CreditTerminals();
  static const QStringList& COMPorts();
  static const QStringList& LineDisplayCommandSets();
  // The entries of the after-order and notification repeat choices: the position is the value.
  static constexpr int JumpToEntries = 3;
  static constexpr int PlayCountEntries = 6;

  static CardTerminalRows RowsFor(CreditTerminalType type);

  explicit TerminalSettingViewModel(QObject* parent = nullptr);

  // The terminal's current name and a fresh copy of its saved settings.
  void LoadTerminalSettings();
  // One tile of six in a row of the window's width less its margins.
  void UpdateSizes(double windowWidth);
  // Writes the copy to the file "terminal" and reloads the saved settings from it; false (with
  // the "FailedSaveTerminal" toast) when the file could not be written.
  bool SaveSettingsAsync();

  std::shared_ptr<TerminalSetting> TempSetting;
  std::string TerminalName;
  std::string BranchName;
  double ItemWidth = 0;

  // ---- QML.
  QVariantMap setting() const;
  QString terminalName() const { return QString::fromStdString(TerminalName); }
  void setTerminalName(const QString& name);
  QString branchName() const { return QString::fromStdString(BranchName); }
  double itemWidth() const { return ItemWidth; }
  QStringList comPorts() const { return COMPorts(); }
  QStringList lineDisplayCommandSets() const { return LineDisplayCommandSets(); }
  QStringList creditTerminals() const;
  QVariantMap cardRows() const;
  bool playCountShown() const { return TempSetting && TempSetting->ShowOONotification; }
  int revision() const { return revision_; }

  // A text or switch setting by its record name ("CreditTerminalIP", "HomeLogout"...).
  Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
  // The entry of a choice list chosen: a port or command set, the card terminal (by its value),
  // or a position ("JumpToAfterOrder", "NotificationPlayCount").
  Q_INVOKABLE void choose(const QString& key, int index);
  // The entry a choice shows: -1 for a value outside its list (kept as it is).
  Q_INVOKABLE int chosenIndex(const QString& key) const;
  Q_INVOKABLE void updateSizes(double windowWidth);

 Q_SIGNALS:
  void TempSettingChanged();
  void TerminalNameChanged();
  void ItemWidthChanged();
  // The copy was loaded or edited.
  void edited();

 private:
  void Edited();
  int revision_ = 0;
};

}  // namespace velk
