/*
 * Drives the terminal set-up page by running the view model's steps in order: cloud log-in, branch
 * dialog, saving the settings, start of the data load. A step runs only when the one before it
 * gave a usable result. The log-in is a coroutine, so it can wait for the dialog without holding
 * up the button handler. Both web links end in OpenUrl, where an installed hook takes the place of
 * the system browser.
 */
#include "shell/startup/Setup.h"

#include <QDesktopServices>
#include <QUrl>

#include <exception>

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/core/AppLanguage.h"
#include "shell/Translations.h"
#include "shell/core/DialogPresenter.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "shell/startup/BranchSelect.h"
#include "shell/startup/StartupExit.h"

namespace velk {
namespace {

std::function<void(const std::string&)>& OpenHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

QCoro::Task<> Overlay(bool block) { return StateManager::BlockUI(block, std::string("Please Wait")); }

QCoro::Task<DialogAnswer> PresentFrameDialog(const SetupViewModel::Branches& branches) {
  auto presenter = DialogPresenter::Current();
  // This surfaces at the co_await in CheckBranch_ClickAsync, which still takes the overlay down
  // before passing the error on.
  if (!presenter) throw std::logic_error("no dialog presenter is installed");
  DialogRequest request;
  request.Dialog = Setup::FrameDialog;
  request.Args["Page"] = BranchSelect::PageName;
  request.Args["Parameter"] = BranchSelect::ListParameter(branches);
  return presenter->Present(std::move(request));
}

}  // namespace

Setup::Setup(QObject* parent) : QObject(parent), viewModel_(new SetupViewModel(this)) {}

void Setup::checkBranch() {
  Guarded([&] { Launch(CheckBranch_ClickAsync()); });
}

QCoro::Task<> Setup::CheckBranch_ClickAsync() {
  // The page may be replaced while this runs (the data load follows): only the view model is
  // used, through a guarded pointer, and the overlay always comes down.
  QPointer<SetupViewModel> vm = viewModel_;
  co_await Overlay(true);
  std::exception_ptr failure;
  try {
    // Three outcomes: no value (unreachable cloud or page gone) ends quietly, an empty list marks
    // the password box, a filled list opens the dialog. The list lives in this coroutine's frame,
    // so the reference given to the dialog stays valid while it is open.
    const auto branches = vm ? vm->GetBranchesForUser() : std::nullopt;
    if (branches && branches->empty()) {
      if (vm) vm->SetIsPasswordValid(false);
    } else if (branches) {
      const auto chosen = co_await ChooseBranchAsync(*branches);
      if (chosen && vm) {
        auto saving = vm->InitAndValidate(chosen);
        const bool saved = co_await std::move(saving);
        if (saved) co_await SetupViewModel::StartPOSAsync();
      }
    }
  } catch (...) {
    // C++ allows no co_await inside a catch handler, so the exception is kept here and thrown
    // again once the overlay is down.
    failure = std::current_exception();
  }
  co_await Overlay(false);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<std::shared_ptr<Branch>> Setup::ChooseBranchAsync(const SetupViewModel::Branches& branches) {
  const DialogAnswer answer = co_await PresentFrameDialog(branches);
  co_return BranchSelect::BranchFromParameter(answer.Data);
}

void Setup::languageChange() {
  Guarded([&] {
    // Whatever is not "en-US", an unset override included, switches to "en-US".
    const std::string next = AppLanguage::PrimaryLanguageOverride() == "en-US" ? "zh-Hant" : "en-US";
    Translations::ApplyLanguage(next);
    SetupViewModel* old = viewModel_;
    // The new view model is in place before the signals go out, so bindings that read it again get
    // the new one. The old one is deleted later, from the event loop, because QML may still refer
    // to it during these signals.
    viewModel_ = new SetupViewModel(this);
    Q_EMIT viewModelChanged();
    Q_EMIT rebuilt();
    if (old) old->deleteLater();
  });
}

void Setup::launchBackOffice() {
  Guarded([&] {
    const auto production = Installation::Current().AddressesFor(InstallationSettings::DefaultProfile);
    OpenUrl(production ? production->BackOfficeAddress : std::nullopt);
  });
}

void Setup::privacyPolicy() {
  Guarded([&] { OpenUrl(Installation::Current().PrivacyPolicyAddress); });
}

void Setup::exit() {
  Guarded([] { StartupExit::Quit(); });
}

void Setup::OpenUrl(const std::optional<std::string>& address) {
  // A missing profile, a missing address and an empty one all end in the same toast.
  if (!address || address->empty()) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("AddressNotConfigured")));
    return;
  }
  if (OpenHook()) {
    OpenHook()(*address);
    return;
  }
  QDesktopServices::openUrl(QUrl(QString::fromStdString(*address)));
}

std::function<void(const std::string&)> Setup::SetOpenUrlHook(std::function<void(const std::string&)> open) {
  return std::exchange(OpenHook(), std::move(open));
}

}  // namespace velk
