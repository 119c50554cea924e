#pragma once
// A presenter for page tests that shows some dialogs for real: a request for a routed name is
// run by that dialog instance, and the next action queued for the name runs once it is open
// (a test taps its buttons there); every other request goes to a scripted presenter.
#include <QCoroTask>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/DialogsViews/DialogBase.h"
#include "support/ScriptedPresenter.h"

namespace velk::test {

class DialogRouter : public DialogPresenter {
 public:
  using Action = std::function<void()>;

  DialogRouter& Route(VelkDialogBase& dialog) {
    routes_[dialog.dialogName().toStdString()].Dialog = &dialog;
    return *this;
  }
  // Runs once the next showing of that dialog is open; without one the dialog stays open.
  DialogRouter& When(const std::string& name, Action action) {
    routes_[name].Actions.push_back(std::move(action));
    return *this;
  }

  QCoro::Task<DialogAnswer> Present(DialogRequest request) override {
    Requests.push_back(request);
    auto it = routes_.find(request.Dialog);
    if (it == routes_.end() || !it->second.Dialog) co_return co_await Script.Present(std::move(request));
    Routed& route = it->second;
    QCoro::Task<DialogAnswer> shown = route.Dialog->Run(std::move(request));
    if (!route.Actions.empty()) {
      Action action = std::move(route.Actions.front());
      route.Actions.pop_front();
      action();
    }
    co_return co_await std::move(shown);
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const auto& r : Requests) names.push_back(r.Dialog);
    return names;
  }

  testing::ScriptedPresenter Script;
  std::vector<DialogRequest> Requests;

 private:
  struct Routed {
    VelkDialogBase* Dialog = nullptr;
    std::deque<Action> Actions;
  };
  std::map<std::string, Routed> routes_;
};

// Installs a router for the scope.
class ScopedRouter {
 public:
  ScopedRouter() : router_(std::make_shared<DialogRouter>()), previous_(DialogPresenter::Install(router_)) {}
  ~ScopedRouter() { DialogPresenter::Uninstall(router_, previous_); }
  DialogRouter* operator->() const { return router_.get(); }
  DialogRouter& operator*() const { return *router_; }

 private:
  std::shared_ptr<DialogRouter> router_;
  std::shared_ptr<DialogPresenter> previous_;
};

}  // namespace velk::test
