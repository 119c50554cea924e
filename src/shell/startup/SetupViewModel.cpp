/*
 * Holds what the user types on the set-up page and turns it into stored terminal settings. The
 * log-in yields the branches, InitAndValidate combines the chosen one with the typed address, and
 * StartPOSAsync moves the start-up on to the data load. They are meant to run in that order, since
 * the data load needs the address set by the second step. Setters go through SetField under the
 * property's name.
 */
#include "shell/startup/SetupViewModel.h"

#include <QPointer>

#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/TerminalSetting.h"
#include "model/core/Culture.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "shell/ThemeManager.h"
#include "shell/core/StateManager.h"
#include "shell/startup/StartupExit.h"

namespace velk {
namespace {

constexpr const char* PleaseWait = "Please Wait";

bool IsBlank(const OptString& s) { return !s || s->empty(); }

// Tasks are made in plain functions: the awaiting coroutines then hold no temporaries of their
// own across a suspension (g++ 12 may destroy those twice).
QCoro::Task<> Overlay(bool block, const char* text) { return StateManager::BlockUI(block, std::string(text)); }
QCoro::Task<bool> AskLoopback() { return Globals::SendToBridgeAsync(std::string("Loopback")); }

QColor BorderFor(bool valid) { return valid ? SetupViewModel::NormalBrush() : ThemeManager::Resource(QStringLiteral("AlertText")); }

}  // namespace

SetupViewModel::SetupViewModel(QObject* parent)
    : _ViewModelBase(parent), passwordBrush_(NormalBrush()), localServerBrush_(NormalBrush()) {}

void SetupViewModel::SetIsPasswordValid(bool valid) {
  SetField(isPasswordValid_, valid, "isPasswordValid");
  // Flag and border are set together here, so the page cannot show one without the other.
  SetField(passwordBrush_, BorderFor(valid), "passwordBrush");
}

void SetupViewModel::SetIsLocalServerValid(bool valid) {
  SetField(isLocalServerValid_, valid, "isLocalServerValid");
  SetField(localServerBrush_, BorderFor(valid), "localServerBrush");
}

std::optional<SetupViewModel::Branches> SetupViewModel::GetBranchesForUser() {
  // Marks left by an earlier attempt are cleared first, so a border in the alert colour speaks of
  // the current attempt.
  SetIsLocalServerValid(true);
  SetIsPasswordValid(true);
  return CommunicationCloud::LoginAndGetAuth(Culture::TrimCopy(username_.toStdString()), password_.toStdString());
}

QCoro::Task<bool> SetupViewModel::InitAndValidate(std::shared_ptr<Branch> branch) {
  QPointer<SetupViewModel> self(this);
  co_await Overlay(true, "Validating Local Server");
  // The page can be replaced while the overlay call is suspended, so self is tested before any
  // member is read. It has to come first in the condition.
  if (!self || !branch || IsBlank(branch->CompanyID) || IsBlank(branch->ID)) {
    co_await Overlay(false, PleaseWait);
    co_return false;
  }
  auto settings = std::make_shared<TerminalSetting>();
  settings->CompanyID = branch->CompanyID;
  settings->BranchID = branch->ID;
  const std::string typed = Culture::TrimCopy(localServer_.toStdString());
  settings->LocalServerIP = typed.empty() ? std::string("localhost") : typed;
  // An address the client refuses would be stored and fail every later start.
  if (!CommunicationOrder::SetNewLocalIP(settings->LocalServerIP)) {
    SetIsLocalServerValid(false);
    // The overlay stays up on this return and the next failing one; the awaiting
    // CheckBranch_ClickAsync takes it down.
    co_return false;
  }
  if (!Globals::UpdateTerminalSettingsAsync(settings)) {
    StateManager::ErrorToastEvent(Globals::GetTranslatedString(std::string("ErrorSavingBranch")));
    co_return false;
  }
  co_await Overlay(false, PleaseWait);
  co_return true;
}

QCoro::Task<> SetupViewModel::StartPOSAsync() {
  // Static, with no use of a view model, so the start-up goes on even if the page has been
  // replaced by now.
  const bool granted = co_await AskLoopback();
  if (!granted) {
    LoggingService::LogPOSEvent(std::string("Unable to add loopback exception"));
    StartupExit::Quit();
    // The set-up state is left as it was, so no data load begins while the application is
    // quitting.
    co_return;
  }
  // The order server's address is known only now: a name still missing is asked for again.
  Globals::RefreshTerminalName();
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
}

}  // namespace velk
