/*
 * Holds the behaviour of the menu records: putting them in display order, picking names, testing
 * schedules, dropping inactive entries and building item tiles. The AfterRead methods order the
 * lists, and the later steps keep that order. CleanInactiveItems works from the items up to the
 * categories, and BuildItemTiles then turns what is left into tiles. Methods that need cached
 * records take a lookup, and most have a short form that uses the branch of the shared
 * RecordContext.
 */
#include "model/Menu.h"

#include <algorithm>

#include "model/OrderEntryEntities.h"
#include "model/RecordContext.h"
#include "model/core/Culture.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

constexpr std::string_view kUnknownItem = "Unknown Item";

template <class T>
void SortByOrderIndex(std::vector<std::shared_ptr<T>>& list) {
  // Null entries count as index 0 and stay in the list. The stable sort keeps entries with equal
  // indexes in the order they arrived.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    const int32_t ia = a ? a->OrderIndex : 0;
    const int32_t ib = b ? b->OrderIndex : 0;
    return ia < ib;
  });
}

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The characters (code points, as UTF-8 pieces) of a text; broken sequences count byte by byte.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) n = 1;
    for (std::size_t k = 1; k < n; ++k) {
      // A continuation byte has 10 as its top two bits. The bytes C3 A9 form one piece, while C3
      // 41 gives C3 alone and then 41, so no byte is lost or read twice.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    }
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

int naming::Language(bool forceEnglish) { return forceEnglish ? 1 : RecordContext::Get().CurrentLanguage(); }

// ---------------------------------------------------------------------------
// MenuBookItem, MenuCategories, MenuCategory

std::shared_ptr<MenuItem> MenuBookItem::MenuItem() const {
  // Callers get an object even for an unknown id, but each such call makes a new one, so changes
  // to it are not kept.
  auto item = RecordContext::Get().Branch().GetMenuItem(MenuItemID);
  return item ? item : std::make_shared<velk::MenuItem>();
}

void MenuBookItem::AfterRead() {
  // Nulls must go before the sort, whose comparison dereferences both entries.
  std::erase_if(Variants, [](const auto& v) { return !v || !v->IsActived; });
  std::stable_sort(Variants.begin(), Variants.end(), [](const auto& a, const auto& b) { return a->Price < b->Price; });
}

void MenuCategories::AfterRead() { SortByOrderIndex(Items); }

void MenuCategories::CleanInactiveItems(const IBranchLookup& lookup) {
  // An item the cache does not know comes back as a new empty item, which is not active.
  std::erase_if(Items, [&](const auto& book) {
    if (!book) return true;
    const auto item = lookup.GetMenuItem(book->MenuItemID);
    return !item || !item->Active;
  });
}

void MenuCategories::CleanInactiveItems() { CleanInactiveItems(RecordContext::Get().Branch()); }

OptString MenuCategory::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &MenuName::LocalName, forceEnglish, kUnknownItem);
}

// ---------------------------------------------------------------------------
// MenuSchedule

bool MenuSchedule::IsInTimeRange(const DateTime& now) const {
  const int today = now.DayOfWeek();
  // Adding 6 steps back one day without going negative: Sunday 0 gives 6, Saturday.
  const int yesterday = (today + 6) % 7;
  const TimeSpan timeOfDay = now.TimeOfDay();
  const DateTime todayDate = now.Date();
  const DateTime yesterdayDate = todayDate.AddTicks(-TimeSpan::TicksPerDay);
  for (const auto& period : TimePeriods) {
    if (!period) continue;
    // A Friday period of 22:00 to 02:00 is matched in two halves: Friday 23:00 by the start time
    // alone, Saturday 01:00 by the yesterday branch. Both bounds are exclusive, and a period with
    // equal start and end matches nothing.
    const bool pastMidnight = period->EndTime < period->StartTime;
    if (today == DayOfWeek) {
      if (pastMidnight ? timeOfDay > period->StartTime
                       : timeOfDay > period->StartTime && timeOfDay < period->EndTime)
        return true;
    } else if (yesterday == DayOfWeek && pastMidnight) {
      // The part of yesterday's period that runs into today.
      if (now > yesterdayDate + period->StartTime && now < todayDate + period->EndTime) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// MenuItemPrice, MenuItem

int32_t MenuItemPrice::VariantID() const { return StringUtil::ToInt(VariantIds); }

OptString MenuItem::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &MenuName::LocalName, forceEnglish, kUnknownItem);
}

std::string MenuItem::GetFirstLetterName() const {
  const std::string name = GetName(false).value_or(std::string());
  std::string label;
  if (naming::Language(false) == 1) {
    // Initials: the first character of every piece between white space.
    bool atStart = true;
    for (const auto ch : Characters(name)) {
      if (Culture::IsWhiteSpace(ch)) {
        atStart = true;
      } else if (atStart) {
        label += ch;
        atStart = false;
      }
    }
  } else {
    label = name;
  }
  // Upper-casing comes before the count because it can change the number of characters. "Hot and
  // Sour Soup" gives "HaSS", then "HASS", and is cut to "HAS". The cut goes by whole characters,
  // so a multi-byte one is never split.
  const std::string upper = Culture::ToUpper(label);
  const auto chars = Characters(upper);
  if (chars.size() <= 3) return upper;
  std::string first3;
  for (std::size_t i = 0; i < 3; ++i) first3 += chars[i];
  return first3;
}

void MenuItem::LoadVariantGroup(const IBranchLookup& lookup) {
  for (const auto& entry : VariantGroups) {
    if (entry) VariantGroup = lookup.GetVariantGroup(entry->VariantGroupID);
  }
}

void MenuItem::LoadVariantGroup() { LoadVariantGroup(RecordContext::Get().Branch()); }

QCoro::Task<> MenuItem::LoadDisplayImageAsync(ImageLookup getImage, bool attemptFetchFromCloud) {
  // An empty lookup leaves DisplayImage as it was. The item must outlive the task, which writes to
  // it after the wait.
  if (!getImage) co_return;
  DisplayImage = co_await getImage(ImageID.value_or(0), attemptFetchFromCloud);
}

void MenuItem::AfterRead() {
  SortByOrderIndex(ComboSections);
  SortByOrderIndex(ModifierGroups);
}

// ---------------------------------------------------------------------------
// Menu

OptString Menu::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &MenuName::LocalName, forceEnglish, kUnknownItem);
}

bool Menu::IsInTimeRange() const { return IsInTimeRange(RecordContext::Get().Now()); }

bool Menu::IsInTimeRange(const DateTime& now) const {
  if (!IsUsingSchedule) return true;
  // With a schedule in use but no entries in Schedules this is false, so the menu is not offered.
  return std::any_of(Schedules.begin(), Schedules.end(), [&](const auto& s) { return s && s->IsInTimeRange(now); });
}

void Menu::CleanInactiveItems(const IBranchLookup& lookup) {
  for (const auto& category : MenuCategories) {
    if (category) category->CleanInactiveItems(lookup);
  }
  // Runs after the items are cleaned, so a category whose last active item has just gone is
  // dropped in the same call.
  std::erase_if(MenuCategories, [](const auto& c) { return !c || c->Items.empty(); });
}

void Menu::CleanInactiveItems() { CleanInactiveItems(RecordContext::Get().Branch()); }

void Menu::BuildItemTiles(const IBranchLookup& lookup) {
  // Clearing first keeps a repeated call from doubling the tiles and leaves a three-level menu
  // with none.
  MenuItemEntities.clear();
  if (Is3LevelMenu) return;
  for (const auto& category : MenuCategories) {
    if (!category) continue;
    for (const auto& book : category->Items) {
      if (book) MenuItemEntities.push_back(std::make_shared<MenuBookItemEntity>(*book, lookup));
    }
  }
}

void Menu::AfterRead() { SortByOrderIndex(MenuCategories); }

}  // namespace velk
