#pragma once
// Orders as the order server lists them: platform orders of the online-order board (one by one
// and grouped by online status), short order-list rows, and the terminal's notifications.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/NotificationTypes.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One order that arrived from an online ordering or delivery platform.
struct OriginOrderDTO {
  OptString ID;
  OptString Platform;
  OptString OrderNumber;
  OptString OrderType;
  OptString OrderStatus;
  OptString OriginStatus;
  OptString ServerName;
  OptString CustomerName;
  OptString CustomerPhone;
  bool RestaurantDelivery = false;  // the restaurant delivers the order itself
  int32_t ItemCount = 0;
  Decimal TotalAmount;
  DateTime Created;
  std::optional<DateTime> TimeDue;

  std::string OrderTypeString() const;

  // Empty or missing filters match everything. The keyword is looked for, case-insensitively,
  // in the order number, status, server, customer name and phone; platform and order type
  // compare exactly.
  bool HasKeyword(const OptString& filterString) const;
  bool HasPlatform(const OptString& platform) const;
  bool HasOrderType(const OptString& orderType) const;

  template <class M>
  static void Describe(M& m) {
    using O = OriginOrderDTO;
    m.Field("ID", &O::ID);
    m.Field("Platform", &O::Platform);
    m.Field("OrderNumber", &O::OrderNumber);
    m.Field("OrderType", &O::OrderType);
    m.Field("OrderStatus", &O::OrderStatus);
    m.Field("OriginStatus", &O::OriginStatus);
    m.Field("ServerName", &O::ServerName);
    m.Field("CustomerName", &O::CustomerName);
    m.Field("CustomerPhone", &O::CustomerPhone);
    m.Field("RestaurantDelivery", &O::RestaurantDelivery);
    m.Field("ItemCount", &O::ItemCount);
    m.Field("TotalAmount", &O::TotalAmount);
    m.Field("Created", &O::Created);
    m.Field("TimeDue", &O::TimeDue);
    m.Computed("OrderTypeString", &O::OrderTypeString);
  }
};

// The online-order board's lists, one per online status, in the server's order.
struct OriginOrdersDTO {
  using List = std::vector<std::shared_ptr<OriginOrderDTO>>;
  List NewOrders;
  List InprogressOrders;
  List ReadyOrders;
  List ScheduledOrders;
  List CateringOrders;
  List CompletedOrders;
  List RejectedOrders;
  List MissedOrders;
  List VoidOrders;

  // New, in-progress and ready orders together; never sent or read.
  int32_t AllActiveCount() const {
    return static_cast<int32_t>(NewOrders.size() + InprogressOrders.size() + ReadyOrders.size());
  }

  template <class M>
  static void Describe(M& m) {
    using O = OriginOrdersDTO;
    m.Field("NewOrders", &O::NewOrders);
    m.Field("InprogressOrders", &O::InprogressOrders);
    m.Field("ReadyOrders", &O::ReadyOrders);
    m.Field("ScheduledOrders", &O::ScheduledOrders);
    m.Field("CateringOrders", &O::CateringOrders);
    m.Field("CompletedOrders", &O::CompletedOrders);
    m.Field("RejectedOrders", &O::RejectedOrders);
    m.Field("MissedOrders", &O::MissedOrders);
    m.Field("VoidOrders", &O::VoidOrders);
  }
};

// One order of a short list (an order picker, a list of open orders).
struct SimpleOrderDTO {
  OptString ID;
  OptString OrderGroupID;
  OptString OrderGroupParent;  // number of the order it was split from; empty when not split
  OptString OrderStatus;
  OptString OrderType;
  int32_t SequenceNumber = 0;
  int32_t OrderGroupSequenceNumber = 0;
  OptString OrderNumber;
  DateTime CreatedTimeForDisplay;
  OptString ServerName;
  OptString CustomerName;
  OptString CustomerPhone;
  OptString CustomerAddress;
  Decimal TotalAmount;
  Decimal PaidAmount;
  OptString Origin;
  OptString OriginPlatform;
  OptString TableName;

  std::string OrderTypeString() const;
  // The order number, or "parent - position" for a split order.
  std::string AdjustedOrderNumber() const;
  // Platform orders that a driver collects show a car.
  bool ShowCar() const;
  std::string GetSortOrderNumber() const;

  template <class M>
  static void Describe(M& m) {
    using O = SimpleOrderDTO;
    m.Field("ID", &O::ID);
    m.Field("OrderGroupID", &O::OrderGroupID);
    m.Field("OrderGroupParent", &O::OrderGroupParent);
    m.Field("OrderStatus", &O::OrderStatus);
    m.Field("OrderType", &O::OrderType);
    m.Field("SequenceNumber", &O::SequenceNumber);
    m.Field("OrderGroupSequenceNumber", &O::OrderGroupSequenceNumber);
    m.Field("OrderNumber", &O::OrderNumber);
    m.Field("CreatedTimeForDisplay", &O::CreatedTimeForDisplay);
    m.Field("ServerName", &O::ServerName);
    m.Field("CustomerName", &O::CustomerName);
    m.Field("CustomerPhone", &O::CustomerPhone);
    m.Field("CustomerAddress", &O::CustomerAddress);
    m.Field("TotalAmount", &O::TotalAmount);
    m.Field("PaidAmount", &O::PaidAmount);
    m.Field("Origin", &O::Origin);
    m.Field("OriginPlatform", &O::OriginPlatform);
    m.Field("TableName", &O::TableName);
    m.Computed("OrderTypeString", &O::OrderTypeString);
    m.Computed("AdjustedOrderNumber", &O::AdjustedOrderNumber);
    m.Computed("ShowCar", &O::ShowCar);
  }
};

// One entry of the terminal's notification list.
class NotificationDTO : public _VelkModelBase {
 public:
  static constexpr const char* ONLINE_ORDER = NotificationTypes::ONLINE_ORDER;
  static constexpr const char* QR_ORDER = NotificationTypes::QR_ORDER;
  static constexpr const char* CUSTOM = NotificationTypes::CUSTOM;

  OptString ID;
  OptString Title;
  OptString Description;
  DateTime Time;
  bool IsRead = false;
  OptString NotificationType;  // ONLINE_ORDER, QR_ORDER or CUSTOM
  OptString OrderID;

  // Bit 1 selects ONLINE_ORDER, bit 2 QR_ORDER, bit 4 CUSTOM; other types never match.
  bool IsOfType(int32_t type) const;
  // Marks the notification read (notifying "IsRead") and tells the order server, once.
  void SetRead();
  using _VelkModelBase::OnPropertyChanged;
  // The title and description are shown: each is kept to MaxOutsideTextChars.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using N = NotificationDTO;
    m.Field("ID", &N::ID);
    m.Field("Title", &N::Title);
    m.Field("Description", &N::Description);
    m.Field("Time", &N::Time);
    m.Field("IsRead", &N::IsRead);
    m.Field("NotificationType", &N::NotificationType);
    m.Field("OrderID", &N::OrderID);
  }
};

}  // namespace velk
