/*
 * Turns order lines and shares into what the split preview shows, and gathers them into seat
 * sections and checks. An entry makes its quantity and modifier texts once, when built, while its
 * price and fraction text are made again on each SetRatio. A tracker drives that same SetRatio
 * from its split count, so a new count reaches the price and the text by one path. Sections refuse
 * a second entry for a line ID they already hold, and a check's subtotal adds the prices as
 * already rounded.
 */
#include "views/split/SplitCheckEntities.h"

#include <stdexcept>
#include <vector>

#include "model/Globals.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

// The share texts are exact to a thousandth of the share.
const Decimal& RatioAccuracy() {
  static const Decimal accuracy = Decimal::Parse("0.001");
  return accuracy;
}

// A quantity of 2 gives " x2"; 1 or less gives nothing.
std::string Times(int32_t quantity) { return quantity > 1 ? " x" + std::to_string(quantity) : std::string(); }

std::string ModifierLines(const Details& detail, const char* indent) {
  std::string text;
  // Empty pointers in the list are skipped, and a modifier without a name still gets its line.
  for (const auto& m : detail.ModifierList)
    if (m) text += indent + m->Name().value_or("") + Times(m->Quantity) + "\n";
  return text;
}

std::string Translated(const char* key, std::vector<std::string> args = {}) {
  return StringUtil::Format(Globals::GetTranslatedString(std::string(key)), args);
}

}  // namespace

// ---- Fractions --------------------------------------------------------------------------------

std::string Fraction::ToString() const {
  return D < 2 ? std::to_string(N) : std::to_string(N) + "/" + std::to_string(D);
}

Fraction RealToFraction(const Decimal& input, const Decimal& accuracy) {
  if (accuracy <= Decimal(0) || accuracy >= Decimal(1))
    throw std::out_of_range("accuracy: Must be > 0 and < 1.");
  // The search works on the absolute value and the sign goes back on in each return. Zero takes
  // the accuracy itself as its error, because a relative error of 0 would let the loop halve
  // towards 0 without end.
  const int sign = input.IsZero() ? 0 : (input.IsNegative() ? -1 : 1);
  Decimal value = input.Abs();
  const Decimal maxError = sign == 0 ? accuracy : value * accuracy;
  const Decimal whole = value.Floor();
  const int64_t n = whole.ToInt64();
  // Only the part below 1 is searched, but maxError stays relative to the whole input. For 2.5, n
  // is 2 and the search finds 1/2, so the last return gives (2 * 2 + 1) / 2 = 5/2.
  value = value - whole;
  // These two returns take values close to a whole number: 0.9995 becomes 1. They also make sure
  // that 0/1 and 1/1 enclose the whole accepted range when the loop starts.
  if (value < maxError) return {sign * n, 1};
  if (Decimal(1) - maxError < value) return {sign * (n + 1), 1};
  Fraction lower{0, 1};
  Fraction upper{1, 1};
  while (true) {
    // The accepted range stays between lower and upper, and their mediant replaces the bound on
    // its own side until it falls inside. For 0.4 the steps are 1/2 (too high), 1/3 (too low),
    // then 2/5, which is returned. Comparing products avoids a division that would round.
    const Fraction middle{lower.N + upper.N, lower.D + upper.D};
    if (Decimal(middle.D) * (value + maxError) < Decimal(middle.N)) {
      upper = middle;
    } else if (Decimal(middle.N) < (value - maxError) * Decimal(middle.D)) {
      lower = middle;
    } else {
      return {(n * middle.D + middle.N) * sign, middle.D};
    }
  }
}

// ---- Entries ----------------------------------------------------------------------------------

SplitDetailEntity::SplitDetailEntity(std::shared_ptr<OrderDetails> detail, Decimal ratio)
    : detail_(detail ? std::move(detail) : std::make_shared<OrderDetails>()),
      ratio_(std::move(ratio)),
      quantity_(std::to_string(detail_->Quantity) + "*"),
      modifiers_(ModifierText(*detail_)),
      ratioString_(RatioText(ratio_)) {
  // A null line was replaced by a blank one, so detail_ is never null afterwards. The initializers
  // read detail_ and ratio_, so those two must stay declared before the texts.
  ComputePrice();
}

// Combo parts come first, each followed by its own modifiers indented by two spaces, then the
// line's modifiers by one. A part "Fries" of quantity 2 with modifier "Salt" gives " Fries x2" and
// below it "  Salt".
std::string SplitDetailEntity::ModifierText(const OrderDetails& line) {
  std::string text;
  for (const auto& part : line.ComboDetailsList) {
    if (!part) continue;
    text += " " + part->DetailName() + Times(part->Quantity) + "\n";
    text += ModifierLines(*part, "  ");
  }
  return text + ModifierLines(line, " ");
}

std::string SplitDetailEntity::RatioText(const Decimal& ratio) { return RealToFraction(ratio, RatioAccuracy()).ToString(); }

void SplitDetailEntity::ComputePrice() { price_ = (detail_->SubtotalAmount * ratio_).Round(2); }

void SplitDetailEntity::SetRatio(Decimal ratio) {
  // Share, price and text are all updated before the first notification, so a subscriber reading
  // any of them sees the new share.
  ratio_ = std::move(ratio);
  ComputePrice();
  ratioString_ = RatioText(ratio_);
  OnPropertyChanged("RatioString");
  OnPropertyChanged("Price");
}

SplitDetailTrackerEntity::SplitDetailTrackerEntity(std::shared_ptr<OrderDetails> detail)
    : SplitDetailEntity(std::move(detail), Decimal(1)), originalPrice_(Detail()->SubtotalAmount) {}

void SplitDetailTrackerEntity::SetSplitCount(int32_t count) {
  splitCount_ = count;
  OnPropertyChanged("SplitCount");
  // The guard also avoids a division by zero. A count of 3 stores 1/3 of the line and shows "1/3".
  if (count > 0) SetRatio(Decimal(1) / Decimal(count));
}

// ---- Sections and checks ----------------------------------------------------------------------

std::string SplitSectionEntity::FormattedSeatName() const {
  if (Seat == 0) return Translated("SharedSeatText");
  if (Name.empty()) return Translated("SeatNumberText", {std::to_string(Seat)});
  return Translated("SeatNumberNameText", {std::to_string(Seat), Name});
}

bool SplitSectionEntity::Contains(const OptString& id) const {
  for (const auto& e : DetailsList)
    if (e->HasID(id)) return true;
  return false;
}

void SplitSectionEntity::AddDetail(const std::shared_ptr<OrderDetails>& line, const Decimal& ratio) {
  if (!line || Contains(line->ID)) return;
  DetailsList.Add(std::make_shared<SplitDetailEntity>(line, ratio));
}

// Stores the caller's object instead of a copy, which is what lets one tracker sit in several
// checks.
bool SplitSectionEntity::AddDetail(const Entry& entry) {
  if (!entry || Contains(entry->Detail()->ID)) return false;
  DetailsList.Add(entry);
  return true;
}

void SplitSectionEntity::RemoveDetail(const std::string& id) {
  // Runs from the back so that a removal does not shift entries still to be looked at.
  for (std::size_t i = DetailsList.size(); i-- > 0;)
    if (DetailsList[i]->ID() == id) DetailsList.RemoveAt(i);
}

Decimal SplitCheckEntity::Subtotal() const {
  Decimal sum;
  for (const auto& section : SectionList)
    for (const auto& e : section->DetailsList) sum += e->Price();
  return sum;
}

SplitCheckEntity::Section SplitCheckEntity::AddSection(int32_t seat, std::string name) {
  auto section = std::make_shared<SplitSectionEntity>(seat, std::move(name));
  SectionList.Add(section);
  return section;
}

SplitCheckEntity::Section SplitCheckEntity::FirstOrSharedSection() {
  return SectionList.empty() ? AddSection(0, "") : SectionList.front();
}

void SplitCheckEntity::UpdateCount(int32_t count) { SetField(checkCount_, count, "CheckCount"); }

}  // namespace velk
