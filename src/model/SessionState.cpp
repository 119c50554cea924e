/*
 * Keeps the page, staff member and card order that the terminal is working on in process-wide
 * storage. One mutex guards both shared pointers, while the page is a separate atomic. Getters
 * return a shared_ptr copy, so the object stays alive for the caller even if another thread
 * replaces it.
 */
#include "model/SessionState.h"

#include <mutex>
#include <utility>

#include "model/CardOrder.h"
#include "model/Staff.h"

namespace velk {

namespace {

std::mutex sessionMutex;
std::shared_ptr<Staff> currentStaff;
std::shared_ptr<CardOrder> currentCardOrder;

}  // namespace

std::shared_ptr<Staff> SessionState::CurrentStaff() {
  std::lock_guard lock(sessionMutex);
  return currentStaff;
}

bool SessionState::ReplaceStaff(const std::shared_ptr<Staff>& staff, std::shared_ptr<Staff>& previous) {
  std::lock_guard lock(sessionMutex);
  // Compares pointers, not contents, and leaves `previous` untouched on false.
  if (staff == currentStaff) return false;
  previous = std::exchange(currentStaff, staff);
  return true;
}

std::shared_ptr<CardOrder> SessionState::CurrentCardOrder() {
  std::lock_guard lock(sessionMutex);
  return currentCardOrder;
}

void SessionState::SetCurrentCardOrder(std::shared_ptr<CardOrder> cardOrder) {
  std::shared_ptr<CardOrder> old;
  {
    std::lock_guard lock(sessionMutex);
    old = std::exchange(currentCardOrder, std::move(cardOrder));
  }
  // `old` is released outside the lock.
}

void SessionState::ResetForTests() {
  std::shared_ptr<Staff> staff;
  std::shared_ptr<CardOrder> card;
  {
    std::lock_guard lock(sessionMutex);
    staff = std::exchange(currentStaff, nullptr);
    card = std::exchange(currentCardOrder, nullptr);
  }
  // The page is atomic, so this store needs no lock.
  currentPOSState_.store(POS_STATE::NONE);
}

}  // namespace velk
