/*
 * Keeps the process-wide context behind an atomic pointer, so reading it normally takes no lock.
 * The first Get builds the live context; Install puts another in its place and returns a copy of
 * the previous one, which can be installed again to restore it. The live context looks up its
 * branch and terminal-name providers at each call, so they may be set before or after it is built.
 */
#include "model/RecordContext.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "model/SessionState.h"
#include "model/core/AppLanguage.h"
#include "model/core/Guid.h"

namespace velk {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

std::function<const IBranchLookup&()>& LiveBranch() {
  static std::function<const IBranchLookup&()> f = []() -> const IBranchLookup& { return EmptyBranchLookup(); };
  return f;
}

std::function<std::optional<std::string>()>& LiveTerminalName() {
  static std::function<std::optional<std::string>()> f = [] { return std::optional<std::string>(); };
  return f;
}

// Contexts stay alive once installed: a reader on another thread may still hold one.
std::vector<std::unique_ptr<RecordContext>>& Installed() {
  static std::vector<std::unique_ptr<RecordContext>> v;
  return v;
}

std::atomic<const RecordContext*>& CurrentPtr() {
  static std::atomic<const RecordContext*> p{nullptr};
  return p;
}

}  // namespace

RecordContext RecordContext::Live() {
  RecordContext c;
  c.Now = [] { return DateTime::Now(); };
  // Qualified because the plain name would find the member of the same name.
  c.NewGuid = [] { return velk::NewGuid(); };
  c.CurrentStaff = [] { return SessionState::CurrentStaff(); };
  c.CurrentLanguage = [] { return AppLanguage::CurrentLanguage(); };
  c.TerminalName = [] {
    std::function<std::optional<std::string>()> f;
    {
      // Copied under the lock but called after its release, so a provider may use this class
      // without deadlocking on the non-recursive mutex.
      std::lock_guard lock(Mutex());
      f = LiveTerminalName();
    }
    return f();
  };
  c.Branch = []() -> const IBranchLookup& {
    std::function<const IBranchLookup&()> f;
    {
      std::lock_guard lock(Mutex());
      f = LiveBranch();
    }
    return f();
  };
  return c;
}

const RecordContext& RecordContext::Get() {
  if (const RecordContext* p = CurrentPtr().load(std::memory_order_acquire)) return *p;
  std::lock_guard lock(Mutex());
  // Checked again because another thread may have installed a context while this one waited for
  // the lock.
  if (const RecordContext* p = CurrentPtr().load(std::memory_order_acquire)) return *p;
  Installed().push_back(std::make_unique<RecordContext>(Live()));
  CurrentPtr().store(Installed().back().get(), std::memory_order_release);
  return *Installed().back();
}

RecordContext RecordContext::Install(RecordContext ctx) {
  // Must come before the lock: Get may take the same mutex itself.
  RecordContext previous = Get();
  std::lock_guard lock(Mutex());
  Installed().push_back(std::make_unique<RecordContext>(std::move(ctx)));
  // The release store pairs with the acquire load in Get, so a reader that sees the pointer also
  // sees the finished context.
  CurrentPtr().store(Installed().back().get(), std::memory_order_release);
  return previous;
}

// The function must not be empty, or the live context's next Branch call throws
// std::bad_function_call. Contexts installed with a Branch of their own are unaffected.
void RecordContext::SetLiveBranch(std::function<const IBranchLookup&()> branch) {
  std::lock_guard lock(Mutex());
  LiveBranch() = std::move(branch);
}

void RecordContext::SetLiveTerminalName(std::function<std::optional<std::string>()> name) {
  std::lock_guard lock(Mutex());
  LiveTerminalName() = std::move(name);
}

}  // namespace velk
