#pragma once
// The preview of a split check: checks, each with seat sections, each section with the order
// lines it carries and the share of each line. Plain records with change notification; the
// split pages adapt their lists for the screen. Every amount is a display value: the order
// server makes the real checks.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/OrderDetails.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// A fraction N/D, written "N" when D < 2 and "N/D" otherwise.
struct Fraction {
  int64_t N = 0;
  int64_t D = 1;

  std::string ToString() const;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The simplest fraction within `accuracy` (relative, 0 < accuracy < 1) of `value`: a search of
// the Stern-Brocot tree in decimal arithmetic. Throws std::out_of_range for any other accuracy.
Fraction RealToFraction(const Decimal& value, const Decimal& accuracy);

// One line's share in one section of a check.
class SplitDetailEntity : public _VelkModelBase {
 public:
  SplitDetailEntity(std::shared_ptr<OrderDetails> detail, Decimal ratio);
  // A copy takes the line, the share and the texts made for them, never the subscribers (a
  // preview that puts a line into many checks makes its texts once).
  SplitDetailEntity(const SplitDetailEntity&) = default;

  // The Modifiers text of a line, and the RatioString of a share.
  static std::string ModifierText(const OrderDetails& line);
  static std::string RatioText(const Decimal& ratio);

  const std::shared_ptr<OrderDetails>& Detail() const { return detail_; }
  const Decimal& Ratio() const { return ratio_; }
  // Stores the share and announces "RatioString" (and "Price").
  void SetRatio(Decimal ratio);

  // "<quantity>*".
  const std::string& Quantity() const { return quantity_; }
  std::string ID() const { return detail_->ID.value_or(""); }
  bool HasID(const OptString& id) const { return detail_->ID == id; }
  std::string Name() const { return detail_->DetailName(); }
  // The combo parts and modifiers, one per text line (made once).
  const std::string& Modifiers() const { return modifiers_; }
  // The line's subtotal times the share, rounded on its own to cents (halves away from zero).
  const Decimal& Price() const { return price_; }
  // The share as the simplest fraction within 0.1 % ("1", "1/3").
  const std::string& RatioString() const { return ratioString_; }

  std::string GetModifierDetails() const { return modifiers_; }

 private:
  void ComputePrice();

  std::shared_ptr<OrderDetails> detail_;
  Decimal ratio_;
  std::string quantity_;
  std::string modifiers_;
  Decimal price_;
  std::string ratioString_;
};

// A line of the order in the split by item. The same object sits in every check that takes a
// part of the line, so a change of its count shows in all of them at once.
class SplitDetailTrackerEntity : public SplitDetailEntity {
 public:
  explicit SplitDetailTrackerEntity(std::shared_ptr<OrderDetails> detail);

  int32_t SplitCount() const { return splitCount_; }
  // Announces "SplitCount"; a count above 0 also makes the share 1 / count. A count of 0 keeps
  // the last share.
  void SetSplitCount(int32_t count);
  const Decimal& OriginalPrice() const { return originalPrice_; }

 private:
  int32_t splitCount_ = 0;
  Decimal originalPrice_;
};

// The lines of one seat inside a check.
class SplitSectionEntity : public _VelkModelBase {
 public:
  using Entry = std::shared_ptr<SplitDetailEntity>;

  SplitSectionEntity(int32_t seat, std::string name) : Seat(seat), Name(std::move(name)) {}

  int32_t Seat = 0;
  std::string Name;
  ObservableList<Entry> DetailsList;

  // "Shared" for seat 0, else "Seat <n> - <name>", or "Seat <n>" without a name.
  std::string FormattedSeatName() const;

  // A new entry for the line with that share, unless the section holds the line already.
  void AddDetail(const std::shared_ptr<OrderDetails>& line, const Decimal& ratio);
  // The entry itself, unless the section holds its line already; whether it was added.
  bool AddDetail(const Entry& entry);
  void RemoveDetail(const std::string& id);
  bool Contains(const OptString& id) const;
};

class SplitCheckEntity : public _VelkModelBase {
 public:
  using Section = std::shared_ptr<SplitSectionEntity>;

  explicit SplitCheckEntity(int32_t checkCount) : checkCount_(checkCount) {}

  int32_t CheckCount() const { return checkCount_; }
  ObservableList<Section> SectionList;
  const Decimal& CustomTotal() const { return customTotal_; }
  // The sum of the rounded prices of every entry.
  Decimal Subtotal() const;

  Section AddSection(int32_t seat, std::string name);
  // The first section, or a new one for the shared seat without a name.
  Section FirstOrSharedSection();
  // Announces "CheckCount" when it changed.
  void UpdateCount(int32_t count);
  void UpdateCustomTotal(Decimal total) { customTotal_ = std::move(total); }

 private:
  int32_t checkCount_ = 1;
  Decimal customTotal_;
};

}  // namespace velk
