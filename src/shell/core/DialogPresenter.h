#pragma once
// The seam between the dialog prompts and what shows them: the application presents real
// dialogs; tests install a scripted presenter that answers without any window.
#include <QCoroTask>

#include <any>
#include <coroutine>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velk {

// The button that closed a dialog.
enum class DiagResult : int32_t { None = 0, Primary = 1, Secondary = 2 };

struct DialogRequest {
  std::string Dialog;                       // the dialog's class name, e.g. "VelkMessageDialog"
  std::map<std::string, std::string> Args;  // its texts and values, by name
  std::vector<std::string> List;            // the entries a list dialog offers
  std::vector<std::string> Selected;        // the entries chosen beforehand
  std::any Payload;                         // records the dialog shows (check-box rows...)

  // The text of an argument, or `fallback` when it was not given.
  std::string Arg(const std::string& name, const std::string& fallback = {}) const {
    auto it = Args.find(name);
    return it == Args.end() ? fallback : it->second;
  }
  bool Has(const std::string& name) const { return Args.count(name) != 0; }
};

struct DialogAnswer {
  DiagResult Result = DiagResult::None;
  std::optional<std::string> Data;  // the entered or chosen value, when the dialog has one
  std::vector<std::string> Items;   // the chosen entries of a list dialog
  std::any Value;                   // a record the dialog yields (the staff member, a date range...)
  // The dialog could not be shown, or was torn down while open: the prompt gives its busy result.
  bool Failed = false;

  static DialogAnswer Failure() {
    DialogAnswer a;
    a.Failed = true;
    return a;
  }
};

// Hands a dialog's answer to the one coroutine awaiting it. The awaiter resumes inside Complete,
// or through `resume` when given (the application posts it, so a button's handler finishes
// before the prompt goes on).
class DialogWaiter {
 public:
  using Resumer = std::function<void(std::coroutine_handle<>)>;
  explicit DialogWaiter(Resumer resume = nullptr) : resume_(std::move(resume)) {}
  DialogWaiter(const DialogWaiter&) = delete;
  DialogWaiter& operator=(const DialogWaiter&) = delete;
  // A coroutine still waiting gets a failure answer: it never hangs.
  ~DialogWaiter() {
    if (armed_) Complete(DialogAnswer::Failure());
  }

  // Starts a new wait (an answer left from an earlier one is dropped).
  void Arm() {
    answer_.reset();
    armed_ = true;
  }
  bool Armed() const { return armed_; }
  // The answer of the current wait; nothing when none is armed or it was answered already.
  void Complete(DialogAnswer answer) {
    if (!armed_) return;
    armed_ = false;
    if (!awaiter_) {
      answer_ = std::move(answer);
      return;
    }
    awaiter_->answer = std::move(answer);
    awaiter_ = nullptr;
    auto h = std::exchange(handle_, {});
    if (resume_) resume_(h);
    else h.resume();
  }

  struct Awaiter {
    DialogWaiter* w;
    std::optional<DialogAnswer> answer;
    bool await_ready() noexcept {
      if (w->answer_) answer = std::exchange(w->answer_, std::nullopt);
      return answer.has_value() || !w->armed_;
    }
    void await_suspend(std::coroutine_handle<> h) noexcept {
      w->awaiter_ = this;
      w->handle_ = h;
    }
    DialogAnswer await_resume() { return answer ? std::move(*answer) : DialogAnswer::Failure(); }
  };
  // co_await: the answer once Complete ran (a failure when nothing is armed).
  Awaiter Wait() { return Awaiter{this, std::nullopt}; }

 private:
  Resumer resume_;
  bool armed_ = false;
  std::optional<DialogAnswer> answer_;
  Awaiter* awaiter_ = nullptr;
  std::coroutine_handle<> handle_;
};

class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  // Shows the dialog and completes when it closed.
  virtual QCoro::Task<DialogAnswer> Present(DialogRequest request) = 0;

  // The presenter in use; none until the application or a test installs one.
  static std::shared_ptr<DialogPresenter> Current();
  // Returns the previous one.
  static std::shared_ptr<DialogPresenter> Install(std::shared_ptr<DialogPresenter> presenter);
  // Puts `previous` back only while `mine` is still the one in use (a presenter leaving).
  static void Uninstall(const std::shared_ptr<DialogPresenter>& mine, std::shared_ptr<DialogPresenter> previous);
};

}  // namespace velk
