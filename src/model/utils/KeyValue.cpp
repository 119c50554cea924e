/*
 * Derives the button's theme colour from its selection flag on each call.
 */
#include "model/utils/KeyValue.h"

namespace velk {

velk::Color KeyValue::Color() const {
  return isSelected_ ? ThemeColors::SecondaryBrush() : ThemeColors::PrimaryBrush();
}

}  // namespace velk
