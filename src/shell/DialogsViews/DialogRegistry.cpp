/*
 * Keeps one process-wide list of dialog entries behind a mutex; a second registration of a name
 * replaces the first in its place.
 */
#include "shell/DialogsViews/DialogRegistry.h"

#include <algorithm>
#include <mutex>

namespace velk {
namespace {

// Built on first use, so registering during static initialisation works too.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::vector<DialogRegistry::Entry>& Table() {
  static std::vector<DialogRegistry::Entry> entries;
  return entries;
}

auto FindIn(std::vector<DialogRegistry::Entry>& entries, const std::string& name) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.Name == name; });
}

}  // namespace

void DialogRegistry::Register(std::string name, QString qmlFile, Factory make) {
  std::lock_guard guard(Lock());
  auto& entries = Table();
  Entry entry{std::move(name), std::move(qmlFile), std::move(make)};
  if (auto it = FindIn(entries, entry.Name); it != entries.end())
    *it = std::move(entry);
  else
    entries.push_back(std::move(entry));
}

// Gives a copy, so the caller can run the factories without holding the lock.
std::vector<DialogRegistry::Entry> DialogRegistry::Entries() {
  std::lock_guard guard(Lock());
  return Table();
}

void DialogRegistry::ResetForTests() {
  std::lock_guard guard(Lock());
  Table().clear();
}

}  // namespace velk
