#pragma once
// The floor plan's records: floors with their tables and decorations, guest parties and their
// orders, and the floor record that the floor editor saves to the cloud.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/core/ColorParse.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// Table status words.
struct TableStrings {
  static constexpr const char* AVAILABLE = "available";
  static constexpr const char* SEATED = "seated";
  static constexpr const char* SENT = "sent";
  static constexpr const char* CHECK = "check";
  static constexpr const char* PAID = "paid";
  static constexpr const char* SHARE = "share";
};

// An object placed on a floor (chair, door, bar, decor; tables derive from it). Positions and
// sizes are in canvas units; the Snap rectangle is the grid-snapped one that is drawn, tested for
// overlap and saved.
class FloorDecoration : public _VelkModelBase {
 public:
  OptString ID;
  OptString Name;  // for a table, the table name used in every order-server call
  OptString SectionID;
  int32_t SectionObjectID = 0;  // kind of object; picks its picture
  OptString Color;
  double X = 0, Y = 0, Width = 0, Height = 0;
  int32_t Rotation = 0;  // degrees, below 360
  double SnapX = 0, SnapY = 0, SnapWidth = 0, SnapHeight = 0;
  // The colour of Color, worked out after reading; none while Color is empty.
  std::optional<velk::Color> ColorBrush;

  // value x scale rounded (halves away from zero), then snapped to the nearest multiple of grid
  // when grid is above 1 (exactly half a grid rounds down).
  static double GetScaledValue(double scale, double value, int grid);

  void SetLocation(double x, double y);
  void SetDimensions(double w, double h);
  // Scales the size (snapped to 10) and the position (rounded; SetLocation snaps it).
  void UpdateWithScale(double s);
  // A quarter turn: width and height swapped, 90 degrees added.
  void SwapWidthHeight();
  // Overlap of the snapped rectangle with (x, y, w, h); touching edges do not overlap.
  bool IsCollision(double x, double y, double w, double h) const;

  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using D = FloorDecoration;
    m.Field("ID", &D::ID);
    m.Field("Name", &D::Name);
    m.Field("SectionID", &D::SectionID);
    m.Field("SectionObjectID", &D::SectionObjectID);
    m.Field("Color", &D::Color);
    m.Field("X", &D::X);
    m.Field("Y", &D::Y);
    m.Field("Width", &D::Width);
    m.Field("Height", &D::Height);
    m.Field("Rotation", &D::Rotation);
    m.Field("SnapX", &D::SnapX);
    m.Field("SnapY", &D::SnapY);
    m.Field("SnapWidth", &D::SnapWidth);
    m.Field("SnapHeight", &D::SnapHeight);
  }
};

class FloorTable : public FloorDecoration {
 public:
  // A table made on the terminal gets a new id.
  FloorTable();

  OptString TableTypeID;
  OptString TableStatus;  // a TableStrings word, or "reservation"
  DateTime SeatTime;
  double Duration = 0;  // minutes seated
  int32_t Guests = 0;
  Decimal OrderTotal;
  OptString Server;
  OptString OrderNumber;
  bool HasQROrder = false;

  std::string FormattedTableName() const;
  bool IsAvailable() const { return TableStatus == TableStrings::AVAILABLE; }
  double ShortestSide() const { return Width < Height ? Width : Height; }
  bool ShowActionRequired() const { return HasQROrder && TableStatus == TableStrings::SEATED; }

  void UpdateName(OptString name);
  void UpdateType(OptString id);
  // A deep copy with a new id, status "available" and no guests.
  std::shared_ptr<FloorTable> CloneAndReset() const;

  template <class M>
  static void Describe(M& m) {
    using T = FloorTable;
    FloorDecoration::Describe(m);
    m.Field("TableTypeID", &T::TableTypeID);
    m.Field("TableStatus", &T::TableStatus);
    m.Field("SeatTime", &T::SeatTime);
    m.Field("Duration", &T::Duration);
    m.Field("Guests", &T::Guests);
    m.Field("OrderTotal", &T::OrderTotal);
    m.Field("Server", &T::Server);
    m.Field("OrderNumber", &T::OrderNumber);
    m.Field("HasQROrder", &T::HasQROrder);
    m.Computed("FormattedTableName", &T::FormattedTableName);
    m.Computed("IsAvailable", &T::IsAvailable);
    m.Computed("ShortestSide", &T::ShortestSide);
    m.Computed("ShowActionRequired", &T::ShowActionRequired);
  }
};

// One floor of the floor plan.
struct FloorSection {
  OptString ID;
  OptString Name;
  double Width = 0, Height = 0;
  int32_t OrderIndex = 0;
  std::vector<std::shared_ptr<FloorTable>> TableList;
  std::vector<std::shared_ptr<FloorDecoration>> DecorationList;
  // The background colour of Color ("#FFFFFF" is drawn transparent); none until Color is set.
  std::optional<velk::Color> ColorBrush;

  const OptString& Color() const { return color_; }
  void SetColor(OptString color);

  template <class M>
  static void Describe(M& m) {
    using F = FloorSection;
    m.Field("ID", &F::ID);
    m.Field("Name", &F::Name);
    m.Field("Width", &F::Width);
    m.Field("Height", &F::Height);
    m.Field("OrderIndex", &F::OrderIndex);
    m.Property("Color", &F::Color, &F::SetColor);
    m.Field("TableList", &F::TableList);
    m.Field("DecorationList", &F::DecorationList);
  }

 private:
  OptString color_;
};

// One order of a party.
struct PartyOrder {
  DateTime SeatTime;
  DateTime ReleaseTime;
  OptString OrderNum;
  OptString StaffName;
  int32_t PartySize = 0;
  Decimal AmountDue;
  OptString OrderStatus;
  OptString OrderID;

  std::string FormattedOrderNumber() const;  // "#12 (4)"
  // Time since SeatTime as [-][d.]hh:mm:ss[.fffffff].
  std::string SeatDuration() const;

  template <class M>
  static void Describe(M& m) {
    using P = PartyOrder;
    m.Field("SeatTime", &P::SeatTime);
    m.Field("ReleaseTime", &P::ReleaseTime);
    m.Field("OrderNum", &P::OrderNum);
    m.Field("StaffName", &P::StaffName);
    m.Field("PartySize", &P::PartySize);
    m.Field("AmountDue", &P::AmountDue);
    m.Field("OrderStatus", &P::OrderStatus);
    m.Field("OrderID", &P::OrderID);
    m.Computed("FormattedOrderNumber", &P::FormattedOrderNumber);
    m.Computed("SeatDuration", &P::SeatDuration);
  }
};

// One order offered by an order picker: the order of a party with the party's tables.
struct SimplePartyOrder {
  OptString OrderID;
  OptString TableName;
  OptString ServerName;
  OptString OrderNumber;
  int32_t PartySize = 0;
  bool SameParty = false;  // the order belongs to the party of the current order

  SimplePartyOrder() = default;
  SimplePartyOrder(OptString tableName, const PartyOrder& order)
      : OrderID(order.OrderID),
        TableName(std::move(tableName)),
        ServerName(order.StaffName),
        OrderNumber(order.OrderNum),
        PartySize(order.PartySize) {}

  void SetSameParty() { SameParty = true; }

  template <class M>
  static void Describe(M& m) {
    using P = SimplePartyOrder;
    m.Field("OrderID", &P::OrderID);
    m.Field("TableName", &P::TableName);
    m.Field("ServerName", &P::ServerName);
    m.Field("OrderNumber", &P::OrderNumber);
    m.Field("PartySize", &P::PartySize);
    m.Field("SameParty", &P::SameParty);
  }
};

// A group of guests seated at one or more tables.
struct Party {
  OptString ID;
  OptString Name;
  DateTime SeatTime;
  DateTime ReleaseTime;
  double SeatDuration = 0;
  Decimal AmountDue;
  int32_t PartySize = 0;
  OptString CreatedBy;
  std::vector<std::string> Tables;  // table names
  std::vector<std::shared_ptr<PartyOrder>> Orders;

  std::string ReadableTableString() const;  // "T1, T2"
  std::string FormattedName() const;        // "Smith (4)"
  std::string OrderNumberName() const { return GetPartyNumberString(); }
  std::string PartyOrderStatus() const { return GetPartyOrderStatus(); }

  // "" without orders, else the first word of the first order's number and the party size.
  std::string GetPartyNumberString() const;
  // The most pressing status among the orders: seated, sent, check, paid, else share.
  std::string GetPartyOrderStatus() const;
  bool HasOpenOrders() const;
  void SetPartyNameIfEmpty(OptString name);

  template <class M>
  static void Describe(M& m) {
    using P = Party;
    m.Field("ID", &P::ID);
    m.Field("Name", &P::Name);
    m.Field("SeatTime", &P::SeatTime);
    m.Field("ReleaseTime", &P::ReleaseTime);
    m.Field("SeatDuration", &P::SeatDuration);
    m.Field("AmountDue", &P::AmountDue);
    m.Field("PartySize", &P::PartySize);
    m.Field("CreatedBy", &P::CreatedBy);
    m.Field("Tables", &P::Tables);
    m.Field("Orders", &P::Orders);
    m.Computed("ReadableTableString", &P::ReadableTableString);
    m.Computed("FormattedName", &P::FormattedName);
    m.Computed("OrderNumberName", &P::OrderNumberName);
    m.Computed("PartyOrderStatus", &P::PartyOrderStatus);
  }
};

// A floor object as the floor editor saves it: the snapped rectangle where there is one.
struct DecorDTO {
  OptString ID;
  OptString Name;
  OptString SectionID;
  int32_t SectionObjectID = 0;
  double Width = 0, Height = 0, X = 0, Y = 0;
  int32_t Rotation = 0;
  OptString Color;

  DecorDTO() = default;
  explicit DecorDTO(const FloorDecoration& d);

  template <class M>
  static void Describe(M& m) {
    using D = DecorDTO;
    m.Field("ID", &D::ID);
    m.Field("Name", &D::Name);
    m.Field("SectionID", &D::SectionID);
    m.Field("SectionObjectID", &D::SectionObjectID);
    m.Field("Width", &D::Width);
    m.Field("Height", &D::Height);
    m.Field("X", &D::X);
    m.Field("Y", &D::Y);
    m.Field("Rotation", &D::Rotation);
    m.Field("Color", &D::Color);
  }
};

struct TableDTO : DecorDTO {
  OptString TableTypeID;
  int32_t Seats = 0;
  std::vector<JsonText> Chairs;  // always empty

  TableDTO() = default;
  explicit TableDTO(const FloorTable& t) : DecorDTO(t), TableTypeID(t.TableTypeID) {}

  template <class M>
  static void Describe(M& m) {
    DecorDTO::Describe(m);
    m.Field("TableTypeID", &TableDTO::TableTypeID);
    m.Field("Seats", &TableDTO::Seats);
    m.Field("Chairs", &TableDTO::Chairs);
  }
};

// A floor as the floor editor sends it to the cloud (written with the shared settings).
struct FloorDTO {
  OptString ID;
  OptString Name;
  double Width = 0, Height = 0;
  int32_t OrderIndex = 0;
  OptString Color;
  std::vector<std::shared_ptr<TableDTO>> TableList;
  std::vector<std::shared_ptr<DecorDTO>> DecorationList;
  OptString CompanyID;
  OptString BranchID;

  template <class M>
  static void Describe(M& m) {
    using F = FloorDTO;
    m.Field("ID", &F::ID);
    m.Field("Name", &F::Name);
    m.Field("Width", &F::Width);
    m.Field("Height", &F::Height);
    m.Field("OrderIndex", &F::OrderIndex);
    m.Field("Color", &F::Color);
    m.Field("TableList", &F::TableList);
    m.Field("DecorationList", &F::DecorationList);
    m.Field("CompanyID", &F::CompanyID);
    m.Field("BranchID", &F::BranchID);
  }
};

}  // namespace velk
