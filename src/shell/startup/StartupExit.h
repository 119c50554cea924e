#pragma once
// How the terminal's pages end the application (the set-up exemption refused, the data load
// failed, the Exit buttons of those pages and of the home page): the event loop is told to
// quit. Tests install their own.
#include <functional>

namespace velk {

struct StartupExit {
  static void Quit();
  // Returns the previous hook; none restores the default.
  static std::function<void()> SetHook(std::function<void()> hook);
};

}  // namespace velk
