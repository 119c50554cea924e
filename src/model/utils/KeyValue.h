#pragma once
// A quick-select button of the amount-or-percent dialog.
#include <optional>
#include <string>
#include <utility>

#include "model/core/ColorParse.h"
#include "model/core/Decimal.h"

namespace velk {

class KeyValue {
 public:
  KeyValue(std::string name, Decimal value, std::optional<bool> isPercent)
      : Name(std::move(name)), Value(value), IsPercent(isPercent) {}

  std::string Name;
  Decimal Value;
  std::optional<bool> IsPercent;

  bool IsSelected() const { return isSelected_; }
  // Selects the button; nothing clears it.
  void MarkSelected() { isSelected_ = true; }
  // The theme's secondary colour while selected, else its primary colour.
  velk::Color Color() const;

 private:
  bool isSelected_ = false;
};

}  // namespace velk
