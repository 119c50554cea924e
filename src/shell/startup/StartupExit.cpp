/*
 * Ends the application through App::Quit, unless a hook is installed: then the hook alone runs and
 * the application is not told to quit.
 */
#include "shell/startup/StartupExit.h"

#include "shell/App.h"

#include <utility>

namespace velk {
namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void StartupExit::Quit() {
  if (Hook()) {
    Hook()();
    return;
  }
  App::Quit();
}

std::function<void()> StartupExit::SetHook(std::function<void()> hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace velk
