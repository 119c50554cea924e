#pragma once
// Page coroutines and the life of their page.
//
// A page's handler coroutine can outlive the page. While it awaits a dialog, a request on a
// worker, the busy overlay's settle time or a timer, a LAN message or a tap on the header moves
// the frame to another page, and the frame deletes the old page object soon after. A coroutine
// that then resumes and touches `this` works on freed memory (the Pick Up crash: the take-out
// page reset its list model after the order page had replaced it).
//
// So every handler coroutine of a page takes the page's life first and checks it after each
// co_await that can outlive the page, before it touches a member:
//
//     QCoro::Task<> OrderPage::NoteAsync() {
//       const PageLife life(this);
//       const auto note = co_await DialogManager::PromptCommentDialog(...);
//       if (!life) co_return;  // the page was left meanwhile: nothing more of it runs
//       vm_->SetNote(note);
//     }
//
// A page counts as gone from the moment its frame leaves it (the main page or the shell shows
// another page, or the same page anew), even while the old object still exists for a moment,
// and of course once the object is destroyed. A coroutine nested in another (a helper awaited by
// a handler) takes its own life the same way; the caller checks again after awaiting it.
//
// Leaving a page also closes the dialogs that are open at that moment, which the left page (or
// the header above it) opened: each completes with its failure answer, so the coroutine awaiting
// it resumes, sees its page gone and stops. The page shown next opens its own dialogs after the
// switch; those stay.
//
// Only pages and their sub-views take a PageLife: a dialog or a manager that lives for the whole
// run must not stop because a page changed.
#include <QObject>
#include <QPointer>

#include <cstdint>

#include "model/core/Event.h"

namespace velk {

class PageLife {
 public:
  explicit PageLife(const QObject* page) : page_(const_cast<QObject*>(page)), generation_(Generation()) {}

  // The page still exists and is still the one shown.
  bool Alive() const { return !page_.isNull() && generation_ == Generation(); }
  explicit operator bool() const { return Alive(); }

  // The frame leaves the page it shows (the main page's inner frame, the shell's start-up frame):
  // every PageLife taken so far ends, and LeftEvent is raised (the dialog layer closes the open
  // dialogs). UI thread.
  static void PageLeft();
  static Event<> LeftEvent;
  // How many times a page was left so far.
  static uint64_t Generation();

 private:
  QPointer<QObject> page_;
  uint64_t generation_;
};

}  // namespace velk
