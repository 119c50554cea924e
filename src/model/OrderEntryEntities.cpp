/*
 * Turns menu and order records into what the order page shows. Tiles and tabs copy their names,
 * colours and icon when built, but ask the terminal settings afresh on each Show call, so a
 * changed setting shows without rebuilding them. A delay-send row starts from an order line and is
 * then changed through its three actions, which share one guard on the send status, and
 * GetDelayString turns the resulting state into the label.
 */
#include "model/core/Utf8.h"
#include "model/OrderEntryEntities.h"

#include <algorithm>
#include <cmath>

#include "model/BranchLookup.h"
#include "model/Globals.h"
#include "model/Menu.h"
#include "model/OrderDetails.h"
#include "model/OrderStrings.h"
#include "model/RecordContext.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

constexpr std::string_view UnknownItem = "Unknown Item";

// The terminal settings in force; their defaults before any are loaded.
std::shared_ptr<const TerminalSetting> Settings() {
  // Built once and shared, so callers can dereference the result without a null check, and the
  // returned pointer keeps the settings alive while they are read.
  static const auto defaults = std::make_shared<const TerminalSetting>();
  auto s = Globals::TerminalSettings();
  return s ? std::shared_ptr<const TerminalSetting>(std::move(s)) : defaults;
}

}  // namespace

// ---------------------------------------------------------------------------
// MenuBookItemEntity

MenuBookItemEntity::MenuBookItemEntity(const MenuBookItem& item) : MenuBookItemEntity(item, RecordContext::Get().Branch()) {}

MenuBookItemEntity::MenuBookItemEntity(const MenuBookItem& item, const IBranchLookup& lookup) {
  auto m = lookup.GetMenuItem(item.MenuItemID);
  // An empty item stands in for one that is not cached, so the copies below need no null checks;
  // ItemID still comes from the book item.
  if (!m) m = std::make_shared<MenuItem>();
  ItemID = item.MenuItemID;
  Image = m->DisplayImage;
  NameList = m->NameList;
  Color = ParseColor(m->ColorCode, ThemeColors::SecondaryBrush());
  IsCombo = !m->ComboSections.empty();
  UseScale = m->UseScale;
  IsSoldOut = m->IsSoldOut;
  // Decided once, here: switching pictures on later does not fill ShortName in an existing tile.
  if ((!Image || Image->empty()) && ShowImage()) ShortName = m->GetFirstLetterName();
  if (item.IsMultiPrice) {
    for (const auto& v : item.Variants) {
      if (!v) continue;
      // Testing the text built so far, not the index, keeps a skipped null variant from leaving a
      // stray separator: null, A, B gives "A|B".
      if (!PriceString.empty()) PriceString += "|";
      PriceString += DecimalUtil::ToMoney(v->Price);
    }
  } else {
    PriceString = DecimalUtil::ToMoney(item.DefaultPrice);
  }
}

bool MenuBookItemEntity::ShowImage() const { return Settings()->ShowMenuImages; }
bool MenuBookItemEntity::ShowPrice() const { return Settings()->ShowMenuPrices; }

std::string MenuBookItemEntity::GetName() const {
  return naming::Pick(NameList, &MenuName::LocalName, false, UnknownItem).value_or("");
}

// ---------------------------------------------------------------------------
// MenuCategoryEntity

MenuCategoryEntity::MenuCategoryEntity(const MenuCategory& category)
    : NameList(category.NameList),
      CategoryID(category.ID),
      Color(ParseColor(category.ColorCode, ThemeColors::SecondaryBrush())),
      IconUnicode(UnescapeIcon(category.Unicode)) {}

bool MenuCategoryEntity::ShowIcons() const { return Settings()->ShowMenuIcons; }

std::string MenuCategoryEntity::GetName() const {
  return naming::Pick(NameList, &MenuName::LocalName, false, UnknownItem).value_or("");
}

// Reads four hex digits, most significant first, then encodes the number as UTF-8. "0041xy" gives
// 0, 0, 4, then 4 * 16 + 1 = 65, which is "A", so the result is "Axy".
std::string MenuCategoryEntity::UnescapeIcon(const OptString& code) {
  if (!code || code->size() < 4) return "";
  uint32_t cp = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = (*code)[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return "";
    cp = cp * 16 + uint32_t(digit);
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) return "";  // half of a pair: no character on its own
  std::string out;
  AppendUtf8(out, cp);
  // Appends from index 4 on; with exactly four characters that position is the end and adds
  // nothing.
  out.append(*code, 4);
  return out;
}

// ---------------------------------------------------------------------------
// DelaySendItem

DelaySendItem::DelaySendItem(const OrderDetails& detail)
    : ID(detail.ID), Quantity(detail.Quantity), Name(detail.DetailName()), SendStatus(detail.SendStatus) {
  Hold = SendStatus == OrderStrings::PRINT_STATUS_HOLD;
  // Only a "new" line with a send time gets a delay. Modified stays false, as nothing has been
  // edited yet.
  if (SendStatus == OrderStrings::PRINT_STATUS_NEW && detail.SendTime) {
    const double minutes = (*detail.SendTime - RecordContext::Get().Now()).TotalMinutes();
    // Clamped first because converting a double outside the int32 range is undefined. Truncation
    // drops part minutes, so 12.9 becomes 12; a time already past gives zero or less.
    DelayTime = static_cast<int32_t>(std::trunc(std::clamp(minutes, -1e9, 1e9)));
  }
}

bool DelaySendItem::IsEditable() const {
  return SendStatus == OrderStrings::PRINT_STATUS_NEW || SendStatus == OrderStrings::PRINT_STATUS_HOLD;
}

void DelaySendItem::SetHold() {
  if (!IsEditable()) return;
  DelayTime.reset();
  Hold = true;
  // Holding a row that was loaded as "hold" is no change in itself, so Modified keeps its value.
  if (SendStatus == OrderStrings::PRINT_STATUS_NEW) Modified = true;
  OnPropertyChanged("DelayString");
}

void DelaySendItem::SetNewSendTime(int32_t delayTime) {
  if (!IsEditable()) return;
  // Capped above only: 200 becomes 180, while zero or less is kept and shown as "<1".
  DelayTime = std::min(delayTime, MaxDelayMinutes);
  Hold = false;
  Modified = true;
  OnPropertyChanged("DelayString");
}

// Clears both the delay and the hold, leaving an empty label, and marks the row modified even if
// neither was set.
void DelaySendItem::Reset() {
  if (!IsEditable()) return;
  DelayTime.reset();
  Hold = false;
  Modified = true;
  OnPropertyChanged("DelayString");
}

std::string DelaySendItem::GetDelayString() const {
  if (SendStatus == OrderStrings::PRINT_STATUS_SENT) return Globals::GetTranslatedString("Sent");
  // Tested before Hold; the actions never leave both set.
  if (DelayTime) {
    const std::string minutes = *DelayTime > 0 ? std::to_string(*DelayTime) : "<1";
    return StringUtil::Format(Globals::GetTranslatedString("InMinutes"), std::span<const std::string>(&minutes, 1));
  }
  if (Hold) return Globals::GetTranslatedString("Hold");
  return "";
}

}  // namespace velk
