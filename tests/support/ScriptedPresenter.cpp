/*
 * Each dialog request is recorded first, then answered by a held wait if one was asked for, else
 * by the next script entry, else as closed.
 */
#include "support/ScriptedPresenter.h"

#include "shell/core/DialogRules.h"

namespace velk::testing {

ScriptedPresenter& ScriptedPresenter::Then(DialogAnswer answer) {
  return Then([answer = std::move(answer)](const DialogRequest&) { return answer; });
}

ScriptedPresenter& ScriptedPresenter::Then(Script script) {
  script_.push_back(std::move(script));
  return *this;
}

ScriptedPresenter& ScriptedPresenter::HoldNext() {
  holdNext_ = true;
  return *this;
}

QCoro::Task<DialogAnswer> ScriptedPresenter::Present(DialogRequest request) {
  Requests.push_back(request);
  // Clears the flag as it reads it, so one HoldNext holds one dialog; that dialog uses up no
  // script entry.
  if (std::exchange(holdNext_, false)) {
    held_.Arm();
    co_return co_await held_.Wait();
  }
  if (script_.empty()) co_return Closed();
  // Taken off the queue before it runs, so a script may itself add further answers.
  Script next = std::move(script_.front());
  script_.pop_front();
  co_return next(request);
}

DialogAnswer ScriptedPresenter::Button(DiagResult result, std::optional<std::string> data) {
  DialogAnswer a;
  a.Result = result;
  a.Data = std::move(data);
  return a;
}

DialogAnswer ScriptedPresenter::Passcode(const std::string& typed) {
  DialogAnswer a;
  if (auto staff = DialogRules::FindStaffByPasscode(typed)) {
    a.Result = DiagResult::Primary;
    a.Value = staff;
  } else {
    a.Result = DiagResult::Secondary;
  }
  return a;
}

}  // namespace velk::testing
