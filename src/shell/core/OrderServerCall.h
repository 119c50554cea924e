#pragma once
// Order-server work that a tap started. The order-server calls are synchronous and block the
// UI thread while they wait, so the busy overlay goes up first and is given its settle time to
// paint; it comes down when the work is done, also when the work throws. When one of the
// work's exchanges got no answer at all and no error toast has said anything yet (the silent
// reads), an error toast names the order server, so a tap never ends in silence.
//
// Runs on the UI thread. Work started inside other such work runs behind the overlay that is
// already up.
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "services/CommunicationOrder.h"
#include "shell/core/StateManager.h"

namespace velk {

namespace order_server_call {
// Raises the overlay unless it is up for outer work already; true when this call raised it.
QCoro::Task<bool> Enter();
// Lowers the overlay that Enter raised.
QCoro::Task<> Leave(bool raised);
// The no-answer toast when the exchanges since `before` need one.
void TellNoAnswer(const CommunicationOrder::Tally& before);
}  // namespace order_server_call

template <class F>
auto CallOrderServerAsync(F work) -> QCoro::Task<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  const bool raised = co_await order_server_call::Enter();
  const CommunicationOrder::Tally before = CommunicationOrder::ThisThreadsTally();
  std::exception_ptr failure;
  std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
  try {
    if constexpr (std::is_void_v<R>) {
      work();
    } else {
      result.emplace(work());
    }
  } catch (...) {
    failure = std::current_exception();
  }
  order_server_call::TellNoAnswer(before);
  co_await order_server_call::Leave(raised);
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<R>) co_return std::move(*result);
}

}  // namespace velk
