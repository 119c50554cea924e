#pragma once
// Whether orders may be voided, combined or have lines moved. The order client asks it before
// each such request and sends nothing on false (the guard has told the staff member why). The
// order manager installs its own at start; without one everything may change.
#include <functional>
#include <string>
#include <vector>

namespace velk {

using OrderChangeGuard = std::function<bool(const std::vector<std::string>& orderIDs)>;
void SetOrderChangeGuard(OrderChangeGuard guard);
// The installed guard's verdict (empty ids are left out); true without a guard.
bool MayChangeOrders(std::vector<std::string> orderIDs);

}  // namespace velk
