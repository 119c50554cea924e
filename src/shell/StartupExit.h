#pragma once
// How the set-up and data-load pages end the application (the exemption refused, the data
// load failed, their Exit buttons): the event loop is told to quit. Tests install their own.
#include <functional>

namespace velk {

struct StartupExit {
  static void Quit();
  // Returns the previous hook; none restores the default.
  static std::function<void()> SetHook(std::function<void()> hook);
};

}  // namespace velk
