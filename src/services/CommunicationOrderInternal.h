#pragma once
// Small helpers shared by the files that implement the order-server endpoints.
#include "model/Requests.h"
#include "services/CommunicationOrder.h"
#include "services/QueryParam.h"

namespace velk::order_detail {

// "staff" with the signed-in staff member's nick name (the bare name without one).
inline QueryParam StaffParam() { return QueryParam("staff", CurrentStaffNickName()); }

inline CommunicationOrder::OrderPtr ReadOrder(const OptString& text) {
  return CommunicationOrder::ReadRecord<Order>(text);
}

inline bool HasText(const OptString& text) { return text && !text->empty(); }

}  // namespace velk::order_detail
