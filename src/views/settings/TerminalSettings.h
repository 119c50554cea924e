#pragma once
// The page of the TERMINAL state: this terminal's settings edited on a copy and saved to the
// file "terminal" with the terminal's name on the order server, and three maintenance actions:
// clear the pole display, have the order server drop its cached branch data, and mark every open
// card transaction as batch-closed. A hidden last tab (the order-server address and the batch
// mark) shows after the repeat button was pressed UnlockCount times since the page was entered.
//
// The page can be shown again without the More button's permission prompt (back from a card that
// showed over it, the previous page after an order), so every action that changes anything asks
// for the TerminalSettings permission itself when it is used; a signed-in holder passes without a
// prompt. Marking the batches needs BatchClose as well.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

#include "services/CommunicationOrder.h"
#include "shell/ViewModelBase.h"
#include "views/settings/TerminalSettingViewModel.h"

namespace velk {

// Maps TERMINAL to this page, registers the clock dialogs and installs the home page's clock
// handler (the application calls it at start).
void RegisterSettingsPages();

class TerminalSettings : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(TerminalSettingsController)
  Q_PROPERTY(velk::TerminalSettingViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool secretShown READ secretShown NOTIFY secretShownChanged)
  Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  // Presses of the repeat button that show nothing; the next one shows the hidden tab.
  static constexpr int UnlockCount = 7;
  static constexpr const char* UnlockedText = "Solutions Unlocked";
  static constexpr const char* CloseAllQuestion = "Are you sure? This cannot be undone";

  explicit TerminalSettings(QObject* parent = nullptr);
  ~TerminalSettings() override;

  TerminalSettingViewModel* viewModel() const { return vm_; }
  bool secretShown() const { return secretShown_; }
  int currentTab() const { return currentTab_; }
  QString version() const;
  void setCurrentTab(int tab);
  bool IsShown() const { return shown_; }

  // Whether an order-server address can be used: empty (none), or one the HTTP client takes once
  // the port and scheme are added.
  static bool IsUsableServerAddress(const OptString& address);
  // The terminal addresses of the transactions, each once, in the order first met; none and
  // empty addresses left out.
  static std::vector<std::string> TerminalAddresses(const CommunicationOrder::Transactions& transactions);

  // ---- Handlers.
  void NavigatedTo();
  QCoro::Task<> SaveClickAsync();
  void CancelClick();
  void PoleDisplayResetClick();
  QCoro::Task<> ReloadPOSAsync();
  QCoro::Task<> CloseAllTransactionsClickAsync();
  // One press (or repeat) of the repeat button.
  QCoro::Task<> RepeatButtonClickAsync();

  int HoldCounter = 0;

  // ---- QML.
  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void save();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void poleDisplayReset();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void closeAllTransactions();
  Q_INVOKABLE void repeatButtonClick();

 Q_SIGNALS:
  void secretShownChanged();
  void currentTabChanged();

 private:
  void SetSecretShown(bool shown);

  TerminalSettingViewModel* vm_;
  bool secretShown_ = false;
  int currentTab_ = 0;
  bool shown_ = false;
};

}  // namespace velk
