/*
 * Keeps the one presenter of the process behind a mutex, so installing and reading it may happen
 * on different threads. Current returns a shared copy, so a prompt's presenter outlives its
 * replacement.
 */
#include "shell/core/DialogPresenter.h"

#include <mutex>

namespace velk {
namespace {
std::mutex presenterMutex;
std::shared_ptr<DialogPresenter> presenter;
}  // namespace

std::shared_ptr<DialogPresenter> DialogPresenter::Current() {
  std::lock_guard lock(presenterMutex);
  return presenter;
}

std::shared_ptr<DialogPresenter> DialogPresenter::Install(std::shared_ptr<DialogPresenter> next) {
  std::lock_guard lock(presenterMutex);
  std::swap(presenter, next);
  return next;
}

}  // namespace velk

namespace velk {

void DialogPresenter::Uninstall(const std::shared_ptr<DialogPresenter>& mine, std::shared_ptr<DialogPresenter> previous) {
  std::lock_guard lock(presenterMutex);
  // A presenter installed after `mine` stays.
  if (presenter == mine) presenter = std::move(previous);
}

}  // namespace velk
