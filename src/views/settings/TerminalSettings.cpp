/*
 * Runs the terminal settings page: saving the edits, leaving, and the maintenance actions. The
 * edits live in the child view model, which NavigatedTo must reload on each entry so that nothing
 * from an earlier visit remains. The coroutines that change something first await the permission
 * prompt and go on only if the page still exists and the answer was yes; those with longer work
 * then put it between BlockUI(true) and BlockUI(false). The QML slots at the end start them with
 * LaunchGuarded and run the plain handlers inside Guarded.
 */
#include "views/settings/TerminalSettings.h"

#include <algorithm>

#include "model/Globals.h"
#include "services/CommunicationPrinter.h"
#include "services/HttpTransport.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "shell/main/HomePage.h"
#include "views/settings/ClockDialogs.h"
#include "views/settings/ClockInOut.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

bool IsBlank(const std::string& text) {
  // True for an empty text as well. The unsigned char matters: std::isspace is undefined for
  // negative values, which plain char can give for non-ASCII bytes.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void RegisterSettingsPages() {
  PageRegistry::Register(POS_STATE::TERMINAL, QStringLiteral("TerminalSettings.qml"));
  RegisterClockDialogs();
  HomePage::SetClockInHandler([] { return ClockInOut::ClockInClick(); });
}

// The page is the view model's QObject parent, so Qt deletes it with the page and vm_ needs no
// delete.
TerminalSettings::TerminalSettings(QObject* parent)
    : _ViewModelBase(parent), vm_(new TerminalSettingViewModel(this)) {}

TerminalSettings::~TerminalSettings() = default;

QString TerminalSettings::version() const { return QString::fromStdString(Globals::GetVersion()); }

void TerminalSettings::setCurrentTab(int tab) {
  Guarded([&] { SetField(currentTab_, tab, "currentTab"); });
}

void TerminalSettings::SetSecretShown(bool shown) {
  if (secretShown_ == shown) return;
  secretShown_ = shown;
  Q_EMIT secretShownChanged();
}

bool TerminalSettings::IsUsableServerAddress(const OptString& address) {
  if (!address || address->empty()) return true;
  // The client is created just to learn whether the address is accepted, and is dropped at once.
  return http::Client::Create(CO::ComposeAddress(*address)) != nullptr;
}

std::vector<std::string> TerminalSettings::TerminalAddresses(const CO::Transactions& transactions) {
  std::vector<std::string> addresses;
  for (const auto& t : transactions) {
    if (!t || !t->TerminalIP || t->TerminalIP->empty()) continue;
    // A linear search keeps the order, which a sorted set would lose: terminals B, A, B give B, A.
    if (std::find(addresses.begin(), addresses.end(), *t->TerminalIP) == addresses.end())
      addresses.push_back(*t->TerminalIP);
  }
  return addresses;
}

// ---- Handlers ---------------------------------------------------------------------------------

void TerminalSettings::NavigatedTo() {
  // Each entry hides the tab again and, with HoldCounter back at 0, asks for the full number of
  // presses.
  SetSecretShown(false);
  vm_->LoadTerminalSettings();
  HoldCounter = 0;
  SetField(currentTab_, 0, "currentTab");
  shown_ = true;
}

QCoro::Task<> TerminalSettings::SaveClickAsync() {
  // Taken before the first co_await, because the page can be destroyed while the coroutine is
  // suspended; life must be tested before any member is used after an await.
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TerminalSettings);
  if (!life || !allowed) co_return;
  TerminalSettingViewModel* vm = vm_;
  // Checked before the UI is blocked and before anything is sent, so a refused address changes
  // nothing and the edits stay on the page.
  if (!IsUsableServerAddress(vm->TempSetting->LocalServerIP)) {
    StateManager::ErrorToastEvent(Tr("FieldsNotValid"));
    co_return;
  }
  co_await StateManager::BlockUI(true, std::string("Applying Settings"));
  // An if instead of co_return, so the BlockUI(false) at the end also runs when the page is gone.
  if (life) {
    const std::string name = vm->TerminalName;
    // Stays true when the name is unchanged: no request is made and the settings are still saved.
    bool named = true;
    // None and "" are the same name.
    if (name != Globals::TerminalName().value_or(std::string())) {
      // A blank name is never sent; a refusal also shows the order server's own message.
      named = !IsBlank(name) && Globals::SetTerminalName(name);
      if (!named) StateManager::ErrorToastEvent(Tr("FailedTerminalName"));
    }
    // The name goes first: if it is refused, the settings are not written. If only the write
    // fails, the name has already been set. In both cases the page stays open with its edits.
    if (named && life) {
      if (vm->SaveSettingsAsync()) {
        StateManager::SuccessToastEvent(Tr("SettingsSaved"));
        StateManager::SetPOSState(POS_STATE::HOME);
      } else {
        StateManager::ErrorToastEvent(Tr("FailedSave"));
      }
    }
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

void TerminalSettings::CancelClick() { StateManager::SetPOSState(POS_STATE::HOME); }

void TerminalSettings::PoleDisplayResetClick() {
  // The saved settings' port, not the copy's.
  CommunicationPrinter::ClearPoleDisplay();
}

QCoro::Task<> TerminalSettings::ReloadPOSAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TerminalSettings);
  if (!life || !allowed) co_return;
  // No member is used from here on, so life needs no further test.
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  CO::InvalidateData();  // no toast either way
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> TerminalSettings::CloseAllTransactionsClickAsync() {
  const PageLife life(this);
  // Both rights are passed in one prompt.
  std::vector<PermissionType> rights{PermissionType::TerminalSettings, PermissionType::BatchClose};
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(std::move(rights));
  if (!life || !allowed) co_return;
  OptString question = std::string(CloseAllQuestion), no = Tr("No"), yes = Tr("Yes");
  const bool confirmed = co_await DialogManager::PromptMessageAsync(std::move(question), std::move(no), std::move(yes));
  if (!life || !confirmed) co_return;
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  // An unreadable list is not an empty one: nothing is posted for it.
  const auto open = CO::TryGetOpenCreditTransactions();
  // A list that was read but is empty still goes to MarkBatchClosed, with no addresses.
  if (!open) {
    StateManager::ErrorToastEvent(Tr("FailedBatch"));
  } else if (CO::MarkBatchClosed(TerminalAddresses(*open))) {
    StateManager::SuccessToastEvent(std::string("Batch Closed"));
  } else {
    StateManager::ErrorToastEvent(Tr("FailedBatch"));
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> TerminalSettings::RepeatButtonClickAsync() {
  const PageLife life(this);
  // Tested before the increment: presses 1 to 7 see 0 to 6 and do nothing, and press 8 sees 7 and
  // prompts. Later presses see higher numbers, so after a refusal the prompt returns only once
  // NavigatedTo has reset the counter.
  const bool unlock = HoldCounter == UnlockCount;
  // Raised before the await, so repeats that arrive while the prompt is open do not open a second
  // one.
  ++HoldCounter;
  if (!unlock) co_return;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TerminalSettings);
  if (!life || !allowed) co_return;
  StateManager::SuccessToastEvent(std::string(UnlockedText));
  SetSecretShown(true);
}

// ---- QML --------------------------------------------------------------------------------------

void TerminalSettings::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void TerminalSettings::save() { LaunchGuarded(SaveClickAsync()); }
void TerminalSettings::cancel() {
  Guarded([&] { CancelClick(); });
}
void TerminalSettings::poleDisplayReset() {
  Guarded([&] { PoleDisplayResetClick(); });
}
void TerminalSettings::reload() { LaunchGuarded(ReloadPOSAsync()); }
void TerminalSettings::closeAllTransactions() { LaunchGuarded(CloseAllTransactionsClickAsync()); }
void TerminalSettings::repeatButtonClick() { LaunchGuarded(RepeatButtonClickAsync()); }

}  // namespace velk
