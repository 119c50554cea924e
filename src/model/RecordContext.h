#pragma once
// The shared state that record constructors and operations read: the clock, new identifiers,
// the signed-in staff member, the display language, this terminal's name and the reference data.
// By default every hook reads the live state (SessionState, AppLanguage, Globals, BranchData);
// tests pin them with ScopedRecordContext.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/BranchLookup.h"
#include "model/core/DateTime.h"

namespace velk {

struct Staff;

struct RecordContext {
  std::function<DateTime()> Now;                       // local time
  std::function<std::string()> NewGuid;                // 32 lower-case hex digits
  std::function<std::shared_ptr<Staff>()> CurrentStaff;  // SessionState::CurrentStaff
  std::function<int()> CurrentLanguage;                // AppLanguage::CurrentLanguage: 1 English, 2 other
  std::function<std::optional<std::string>()> TerminalName;  // Globals.TerminalName
  std::function<const IBranchLookup&()> Branch;        // BranchData

  // The context in force (thread-safe to read; replaced only by tests and start-up).
  static const RecordContext& Get();
  // The live defaults.
  static RecordContext Live();
  // Installs a context; returns the previous one.
  static RecordContext Install(RecordContext ctx);
  // The reference-data cache registers itself here when it exists (until then: a cache that
  // knows nothing).
  static void SetLiveBranch(std::function<const IBranchLookup&()> branch);
  // The terminal's name, once Globals knows it.
  static void SetLiveTerminalName(std::function<std::optional<std::string>()> name);
};

// Pins the context for the lifetime of the object (tests).
class ScopedRecordContext {
 public:
  explicit ScopedRecordContext(RecordContext ctx) : previous_(RecordContext::Install(std::move(ctx))) {}
  ~ScopedRecordContext() { RecordContext::Install(std::move(previous_)); }
  ScopedRecordContext(const ScopedRecordContext&) = delete;
  ScopedRecordContext& operator=(const ScopedRecordContext&) = delete;

 private:
  RecordContext previous_;
};

// A lookup that knows nothing: every record lookup gives none, GetMenuItem an empty item.
const IBranchLookup& EmptyBranchLookup();

}  // namespace velk
