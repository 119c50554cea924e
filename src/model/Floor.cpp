/*
 * Keeps floor objects on a 10-unit grid and derives the texts and statuses shown for tables and
 * parties. The setters store the raw position or size, work out the Snap values from it and then
 * report the change. Scaling and turning go through the same setters, which refreshes both sets.
 * Overlap tests and the DTO built for saving read the Snap values. New IDs and the current time
 * come from RecordContext.
 */
#include "model/Floor.h"

#include <algorithm>
#include <cmath>

#include "model/RecordContext.h"

namespace velk {

// Rounding comes before snapping and can decide the result: with scale 1 and grid 10, 15.4 becomes
// 15 and snaps to 10, but 15.5 becomes 16 and snaps to 20.
double FloorDecoration::GetScaledValue(double scale, double value, int grid) {
  const double r = std::round(value * scale);  // halves away from zero
  if (grid <= 1) return r;
  const double m = std::fmod(r, grid);  // carries the sign of r
  return m > grid / 2.0 ? r + (grid - m) : r - m;
}

void FloorDecoration::SetLocation(double x, double y) {
  X = x;
  Y = y;
  SnapX = GetScaledValue(1, x, 10);
  SnapY = GetScaledValue(1, y, 10);
  OnPropertyChanged("SnapX");
  OnPropertyChanged("SnapY");
}

void FloorDecoration::SetDimensions(double w, double h) {
  Width = w;
  Height = h;
  SnapWidth = GetScaledValue(1, w, 10);
  SnapHeight = GetScaledValue(1, h, 10);
  OnPropertyChanged("SnapWidth");
  OnPropertyChanged("SnapHeight");
}

// Works on the stored values, so repeated calls compound. With s = 1.5, Width 50 gives 75 and is
// stored as 70, while X 31 gives 47 and only SnapX moves on to 50.
void FloorDecoration::UpdateWithScale(double s) {
  SetDimensions(GetScaledValue(s, Width, 10), GetScaledValue(s, Height, 10));
  SetLocation(GetScaledValue(s, X, 1), GetScaledValue(s, Y, 1));
}

void FloorDecoration::SwapWidthHeight() {
  SetDimensions(Height, Width);
  Rotation = (Rotation + 90) % 360;
  OnPropertyChanged("Rotation");
}

bool FloorDecoration::IsCollision(double x, double y, double w, double h) const {
  return SnapX < x + w && x < SnapX + SnapWidth && SnapY < y + h && y < SnapY + SnapHeight;
}

void FloorDecoration::AfterRead() {
  if (Color && !Color->empty()) ColorBrush = ParseColor(Color, std::nullopt);
  Rotation %= 360;
}

FloorTable::FloorTable() { ID = RecordContext::Get().NewGuid(); }

std::string FloorTable::FormattedTableName() const {
  const std::string name = Name.value_or("");
  return Guests < 1 ? name : name + " (" + std::to_string(Guests) + ")";
}

void FloorTable::UpdateName(OptString name) {
  Name = std::move(name);
  OnPropertyChanged("Name");
  OnPropertyChanged("FormattedTableName");
}

void FloorTable::UpdateType(OptString id) {
  TableTypeID = std::move(id);
  OnPropertyChanged("TableTypeID");
}

std::shared_ptr<FloorTable> FloorTable::CloneAndReset() const {
  auto copy = std::make_shared<FloorTable>(json::Clone(*this));
  // The copy carries the source's ID, so without this two tables would share one.
  copy->ID = RecordContext::Get().NewGuid();
  copy->TableStatus = TableStrings::AVAILABLE;
  copy->Guests = 0;
  return copy;
}

void FloorSection::SetColor(OptString color) {
  color_ = std::move(color);
  // Only this exact spelling is turned transparent, and color_ keeps "#FFFFFF", so the stored
  // colour is unchanged.
  ColorBrush = color_ == "#FFFFFF" ? ParseColor(std::string("#00FFFFFF"), std::nullopt)
                                   : ParseColor(color_, std::nullopt);
}

std::string PartyOrder::FormattedOrderNumber() const {
  return "#" + OrderNum.value_or("") + " (" + std::to_string(PartySize) + ")";
}

std::string PartyOrder::SeatDuration() const { return (RecordContext::Get().Now() - SeatTime).ToString(); }

std::string Party::ReadableTableString() const {
  std::string out;
  for (std::size_t i = 0; i < Tables.size(); ++i) {
    if (i > 0) out += ", ";
    out += Tables[i];
  }
  return out;
}

std::string Party::FormattedName() const {
  return Name.value_or("") + " (" + std::to_string(PartySize) + ")";
}

std::string Party::GetPartyNumberString() const {
  if (Orders.empty()) return "";
  const std::string num = Orders.front() ? Orders.front()->OrderNum.value_or("") : "";
  // "12 A" with a party of 4 gives "12 (4)"; without a space, find returns npos and the whole
  // number is kept.
  return num.substr(0, num.find(' ')) + " (" + std::to_string(PartySize) + ")";
}

std::string Party::GetPartyOrderStatus() const {
  auto any = [&](const char* status) {
    return std::any_of(Orders.begin(), Orders.end(), [&](const auto& o) { return o && o->OrderStatus == status; });
  };
  // The list order is the priority: one paid and one seated order give "seated". Null orders are
  // passed over.
  for (const char* status : {TableStrings::SEATED, TableStrings::SENT, TableStrings::CHECK, TableStrings::PAID}) {
    if (any(status)) return status;
  }
  return TableStrings::SHARE;
}

bool Party::HasOpenOrders() const {
  // An order without a status differs from "paid" and so counts as open.
  return std::any_of(Orders.begin(), Orders.end(),
                     [](const auto& o) { return o && o->OrderStatus != TableStrings::PAID; });
}

void Party::SetPartyNameIfEmpty(OptString name) {
  if (!Name || Name->empty()) Name = std::move(name);
}

// Each value is chosen separately: a Snap value above zero wins, otherwise the raw one is taken,
// as for an object whose setters have not run.
DecorDTO::DecorDTO(const FloorDecoration& d)
    : ID(d.ID),
      Name(d.Name),
      SectionID(d.SectionID),
      SectionObjectID(d.SectionObjectID),
      Width(d.SnapWidth > 0 ? d.SnapWidth : d.Width),
      Height(d.SnapHeight > 0 ? d.SnapHeight : d.Height),
      X(d.SnapX > 0 ? d.SnapX : d.X),
      Y(d.SnapY > 0 ? d.SnapY : d.Y),
      Rotation(d.Rotation),
      Color(d.Color) {}

}  // namespace velk
