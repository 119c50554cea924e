#pragma once
// A dialog presenter for tests: records every request and answers from a script, without any
// window. An answer can be held back, so that a prompt stays open while a test asks another.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/DialogPresenter.h"

namespace velk::testing {

class ScriptedPresenter : public DialogPresenter {
 public:
  using Script = std::function<DialogAnswer(const DialogRequest&)>;

  // The answers, in the order the dialogs are shown; when none is left, a dialog closed
  // without a button (None).
  ScriptedPresenter& Then(DialogAnswer answer);
  ScriptedPresenter& Then(Script script);
  // The next dialog stays open until Release.
  ScriptedPresenter& HoldNext();
  bool Holding() const { return held_.Armed(); }
  void Release(DialogAnswer answer) { held_.Complete(std::move(answer)); }

  QCoro::Task<DialogAnswer> Present(DialogRequest request) override;

  std::vector<DialogRequest> Requests;

  // Answers as the real dialogs give them.
  static DialogAnswer Button(DiagResult result, std::optional<std::string> data = std::nullopt);
  // The passcode dialog after the code was typed and accepted (its rule finds the member), or
  // closed with its close button when nobody has that code.
  static DialogAnswer Passcode(const std::string& typed);
  static DialogAnswer Closed() { return DialogAnswer{}; }

 private:
  std::deque<Script> script_;
  bool holdNext_ = false;
  DialogWaiter held_;
};

// Installs a scripted presenter for the scope, then puts the previous one back.
class ScopedPresenter {
 public:
  ScopedPresenter() : presenter_(std::make_shared<ScriptedPresenter>()), previous_(DialogPresenter::Install(presenter_)) {}
  ~ScopedPresenter() { DialogPresenter::Uninstall(presenter_, previous_); }
  ScriptedPresenter* operator->() const { return presenter_.get(); }
  ScriptedPresenter& operator*() const { return *presenter_; }

 private:
  std::shared_ptr<ScriptedPresenter> presenter_;
  std::shared_ptr<DialogPresenter> previous_;
};

}  // namespace velk::testing
