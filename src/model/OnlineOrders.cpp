/*
 * Answers the questions that order lists and the notification list ask of their rows: whether a
 * row passes a filter, which number to show or sort by, and whether to show a car. These answers
 * are computed from the row's fields on each call and change nothing. Only notifications change
 * state here, when they are read in or marked read.
 */
#include "model/OnlineOrders.h"

#include <array>

#include "model/Globals.h"
#include "model/NotificationApi.h"
#include "model/OrderStrings.h"
#include "model/core/Culture.h"
#include "model/core/OutsideText.h"

namespace velk {
namespace {

bool IsEmpty(const OptString& s) { return !s || s->empty(); }

}  // namespace

std::string OriginOrderDTO::OrderTypeString() const {
  // The flag wins over OrderType, whatever type the order carries.
  if (RestaurantDelivery) return Globals::GetTranslatedString("RestaurantDelivery");
  return Globals::GetOrderTypeName(OrderType, std::nullopt);
}

bool OriginOrderDTO::HasKeyword(const OptString& filterString) const {
  if (IsEmpty(filterString)) return true;
  const std::string needle = Culture::ToLower(*filterString);
  const std::array<const OptString*, 5> fields{&OrderNumber, &OrderStatus, &ServerName, &CustomerName,
                                               &CustomerPhone};
  for (const OptString* f : fields) {
    if (!IsEmpty(*f) && Culture::ToLower(**f).find(needle) != std::string::npos) return true;
  }
  return false;
}

bool OriginOrderDTO::HasPlatform(const OptString& platform) const {
  // Once a filter is given, an order without a platform does not match.
  return IsEmpty(platform) || Platform == platform;
}

bool OriginOrderDTO::HasOrderType(const OptString& orderType) const {
  return IsEmpty(orderType) || OrderType == orderType;
}

std::string SimpleOrderDTO::OrderTypeString() const { return Globals::GetOrderTypeName(OrderType, TableName); }

std::string SimpleOrderDTO::AdjustedOrderNumber() const {
  if (IsEmpty(OrderGroupParent)) return OrderNumber.value_or("");
  // A group sequence number below 1 counts as unset. With parent "12" and sequence number 3, a
  // group number of 0 gives "12 - 3" and one of 2 gives "12 - 2".
  const int32_t position = OrderGroupSequenceNumber < 1 ? SequenceNumber : OrderGroupSequenceNumber;
  return *OrderGroupParent + " - " + std::to_string(position);
}

bool SimpleOrderDTO::ShowCar() const {
  if (OriginPlatform == OrderStrings::ORIGIN_PLATFORM_UBEREATS) return true;
  if (OriginPlatform != OrderStrings::ORIGIN_PLATFORM_POSTMATES || !CustomerAddress) return false;
  const std::string& a = *CustomerAddress;
  // Strips commas and spaces from both ends, so an address of only separators such as ", , " shows
  // no car. The last check also rules out a remainder of other white space, such as a tab.
  const auto first = a.find_first_not_of(", ");
  if (first == std::string::npos) return false;
  const auto last = a.find_last_not_of(", ");
  return !Culture::IsWhiteSpace(std::string_view(a).substr(first, last - first + 1));
}

std::string SimpleOrderDTO::GetSortOrderNumber() const {
  if (IsEmpty(OrderGroupParent)) return OrderNumber.value_or("");
  return *OrderGroupParent + " - " + OrderNumber.value_or("");
}

// The bits combine: 5 accepts ONLINE_ORDER and CUSTOM, and 0 accepts nothing.
bool NotificationDTO::IsOfType(int32_t type) const {
  if (NotificationType == ONLINE_ORDER) return (type & 1) != 0;
  if (NotificationType == QR_ORDER) return (type & 2) != 0;
  if (NotificationType == CUSTOM) return (type & 4) != 0;
  return false;
}

void NotificationDTO::SetRead() {
  if (IsRead) return;
  // Set before notifying, so listeners see the new value and a repeated call stops at the check
  // above. The flag stays set if the server call fails, so calling again does not resend it.
  IsRead = true;
  OnPropertyChanged("IsRead");
  NotificationApi::MarkNotificationRead(ID);  // a failure is not reported here
}

void NotificationDTO::AfterRead() {
  CapOutsideText(Title);
  CapOutsideText(Description);
}

}  // namespace velk
