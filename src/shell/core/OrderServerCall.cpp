/*
 * Counts nested work in depth, so that the overlay is raised by the outermost Enter alone, whose
 * result tells Leave whether to lower it.
 */
#include "shell/core/OrderServerCall.h"

#include <string>

namespace velk::order_server_call {

namespace {

// How deep the running work is nested (UI thread only).
int depth = 0;

const std::string PleaseWait = "Please Wait";

}  // namespace

QCoro::Task<bool> Enter() {
  if (depth++ > 0) co_return false;
  try {
    co_await StateManager::BlockUI(true, PleaseWait);
  } catch (...) {
    // The caller gets no result and never reaches Leave, so the count is taken back here;
    // otherwise later work would not raise the overlay.
    --depth;
    throw;
  }
  co_return true;
}

QCoro::Task<> Leave(bool raised) {
  --depth;
  if (raised) co_await StateManager::BlockUI(false, PleaseWait);
}

void TellNoAnswer(const CommunicationOrder::Tally& before) {
  const CommunicationOrder::Tally now = CommunicationOrder::ThisThreadsTally();
  if (now.Unanswered > before.Unanswered && now.Toasts == before.Toasts)
    StateManager::ErrorToastEvent(CommunicationOrder::NoAnswerText());
}

}  // namespace velk::order_server_call
