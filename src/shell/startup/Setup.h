#pragma once
// The terminal set-up page (start-up state SETUP_TERMINAL): the back-office log-in, the branch
// choice in a frame dialog, the order server's address, the terminal settings file, the
// loopback exemption and on to the data load. Also the language switch, the back-office and
// privacy-policy links and Exit.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <string>

#include "shell/startup/SetupViewModel.h"

namespace velk {

class Setup : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SetupController)
  Q_PROPERTY(velk::SetupViewModel* viewModel READ viewModel NOTIFY viewModelChanged)

 public:
  static constexpr const char* FrameDialog = "VelkFrameDialog";

  explicit Setup(QObject* parent = nullptr);

  SetupViewModel* viewModel() const { return viewModel_; }

  // The login button: the registration sequence, under the busy overlay from start to end.
  Q_INVOKABLE void checkBranch();
  QCoro::Task<> CheckBranch_ClickAsync();
  // The branch chosen in the frame dialog showing BranchSelect with this list; none when it
  // closed without a choice.
  static QCoro::Task<std::shared_ptr<Branch>> ChooseBranchAsync(const SetupViewModel::Branches& branches);

  // Switches between "en-US" and "zh-Hant" and builds the page again: every text in the new
  // language, a new view model (typed values cleared). Not written to the settings file.
  Q_INVOKABLE void languageChange();
  Q_INVOKABLE void launchBackOffice();
  Q_INVOKABLE void privacyPolicy();
  Q_INVOKABLE void exit();

  // Opening a web address in the system browser (tests install their own; none: QDesktopServices).
  static std::function<void(const std::string&)> SetOpenUrlHook(std::function<void(const std::string&)> open);

 Q_SIGNALS:
  void viewModelChanged();
  // The page's content is to be made anew (after a language switch).
  void rebuilt();

 private:
  static void OpenUrl(const std::optional<std::string>& address);
  QPointer<SetupViewModel> viewModel_;
};

}  // namespace velk
