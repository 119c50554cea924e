/*
 * Gathers the group, prefix, letter and price the user picks and hands them out as one event when
 * a request is tapped. Reload fills the lists and SelectGroup then builds the visible requests and
 * their letters, which ToggleLetter narrows through ReloadRequests. Every change of price ends in
 * SetPriceChoice, so the amount, the marked button and the custom text stay in step. The
 * lower-case methods are the QML entries; they run the others inside Guarded, and the custom
 * prompt, which waits for an answer, through Launch.
 */
#include "views/order/SpecialRequestUserControl.h"

#include <algorithm>
#include <array>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {


// The preset price buttons' texts.
constexpr std::array<const char*, 3> Presets{"0.50", "1.00", "2.00"};

// The first character of the upper-cased English name; the null character for an empty name.
QChar FirstLetter(const SpecialRequest& r) {
  // Upper-cased the same way as in ReloadRequests, so that a letter built here finds its requests
  // there: "extra cheese" gives E.
  const QString name = Q(r.GetName(true)).toUpper();
  return name.isEmpty() ? QChar() : name.front();
}

}  // namespace

SpecialRequestUserControl::SpecialRequestUserControl(QObject* parent)
    : QObject(parent),
      groups_({{"ID", [](const SpecialRequestGroup& g) { return QVariant(g.ID); }},
               {"Name", [](const SpecialRequestGroup& g) { return QVariant(Q(g.GetName(false))); }}}),
      prefixes_({{"ID", [](const SpecialRequestPrefix& p) { return QVariant(p.ID); }},
                 {"Name", [](const SpecialRequestPrefix& p) { return QVariant(Q(p.GetName(false))); }}}),
      requests_({{"ID", [](const SpecialRequest& r) { return QVariant(r.ID); }},
                 {"Name", [](const SpecialRequest& r) { return QVariant(Q(r.GetName(false))); }}}) {}

void SpecialRequestUserControl::Reload() {
  const DateTime loaded = Globals::LastReload();
  // The unset stamp of a new pane counts as different, so the first call fills the lists.
  if (!lastReload_ || *lastReload_ != loaded) {
    lastReload_ = loaded;
    prefixes_.Reset(BranchData::GetSpecialRequestPrefixes());
    groups_.Reset(BranchData::GetSpecialRequests());
  }
  // -1 stands for no prefix; ItemClick then raises nothing.
  prefix_ = prefixes_.empty() ? -1 : 0;
  Q_EMIT selectionChanged();
  SelectGroup(groups_.empty() ? -1 : 0);
  DefaultPrice();
}

void SpecialRequestUserControl::SelectGroup(int index) {
  group_ = groups_.At(index) ? index : -1;
  // Cleared before the requests are rebuilt, or the letter of the former group would still filter
  // the new one.
  letter_.reset();
  ReloadRequests();
  quickFilter_.clear();
  if (const auto group = groups_.At(group_)) {
    for (const auto& r : group->ModifierItems)
      if (r) quickFilter_.push_back(FirstLetter(*r));
    std::sort(quickFilter_.begin(), quickFilter_.end());
    // std::unique drops only neighbouring duplicates, hence the sort before it: B, A, B becomes A,
    // B.
    quickFilter_.erase(std::unique(quickFilter_.begin(), quickFilter_.end()), quickFilter_.end());
  }
  Q_EMIT selectionChanged();
  Q_EMIT lettersChanged();
}

void SpecialRequestUserControl::SelectPrefix(int index) {
  prefix_ = prefixes_.At(index) ? index : -1;
  Q_EMIT selectionChanged();
}

void SpecialRequestUserControl::ToggleLetter(QChar letter) {
  // An unset letter_ equals no letter, so the first tap selects.
  if (letter_ == letter) letter_.reset();
  else letter_ = letter;
  Q_EMIT lettersChanged();
  ReloadRequests();
}

void SpecialRequestUserControl::ReloadRequests() {
  std::vector<std::shared_ptr<SpecialRequest>> shown;
  if (const auto group = groups_.At(group_)) {
    for (const auto& r : group->ModifierItems) {
      if (!r) continue;
      if (letter_ && !Q(r->GetName(true)).toUpper().startsWith(*letter_)) continue;
      shown.push_back(r);
    }
  }
  requests_.Reset(std::move(shown));
}

void SpecialRequestUserControl::SetPriceChoice(std::optional<Decimal> price, int choice) {
  price_ = std::move(price);
  priceChoice_ = choice;
  // The text is filled for a custom amount alone; choosing a preset or the default empties it
  // again.
  customPriceText_ = choice == CustomPriceChoice && price_ ? QString::fromStdString(DecimalUtil::ToMoney(*price_))
                                                           : QString();
  Q_EMIT priceChanged();
}

void SpecialRequestUserControl::DefaultPrice() { SetPriceChoice(std::nullopt, DefaultPriceChoice); }

void SpecialRequestUserControl::SetPrice(const std::string& text) {
  // Custom unless the text is exactly that of a preset: "1.00" is at index 1 and gives choice 2.
  int choice = CustomPriceChoice;
  for (std::size_t i = 0; i < Presets.size(); ++i)
    if (text == Presets[i]) choice = int(i) + 1;
  SetPriceChoice(StringUtil::ToDecimal(text, true), choice);
}

QCoro::Task<> SpecialRequestUserControl::CustomPriceAsync() {
  // The panel is part of the order page and goes with it.
  const PageLife life(this);
  const std::optional<Decimal> amount =
      co_await DialogManager::PromptDecimalInputDialog(std::string("Custom Amount"), InputType::Money, Decimal());
  // life is tested before any member is touched, as the pane may be gone once the prompt is
  // answered.
  if (!life || !amount) co_return;
  SetPriceChoice(*amount, CustomPriceChoice);
}

void SpecialRequestUserControl::ItemClick(int index) {
  if (!SpecialRequest_Clicked.HasSubscribers()) return;
  const auto request = requests_.At(index);
  const auto prefix = prefixes_.At(prefix_);
  if (!request || !prefix) return;
  // An unset price_ goes out as it is and means the request's own price. The choice is not reset
  // here, so it also applies to the next tap.
  SpecialRequest_Clicked.Raise(this, SpecialRequestEventArgs(prefix, request, price_));
}

void SpecialRequestUserControl::Close() {
  if (CloseSpecialRequest_Clicked.HasSubscribers()) CloseSpecialRequest_Clicked.Raise(this);
}

QStringList SpecialRequestUserControl::letters() const {
  QStringList list;
  // The null character of an unnamed request travels to QML as an empty text, and letterClicked
  // turns it back.
  for (QChar c : quickFilter_) list << (c.isNull() ? QString() : QString(c));
  return list;
}

QStringList SpecialRequestUserControl::presetPrices() const {
  QStringList list;
  for (const char* p : Presets) list << QString::fromStdString(DecimalUtil::ToMoney(StringUtil::ToDecimal(std::string(p), true)));
  return list;
}

void SpecialRequestUserControl::reload() { Guarded([&] { Reload(); }); }
void SpecialRequestUserControl::groupClicked(int index) { Guarded([&] { SelectGroup(index); }); }
void SpecialRequestUserControl::prefixClicked(int index) { Guarded([&] { SelectPrefix(index); }); }
void SpecialRequestUserControl::letterClicked(const QString& letter) {
  Guarded([&] { ToggleLetter(letter.isEmpty() ? QChar() : letter.front()); });
}
void SpecialRequestUserControl::defaultPriceClicked() { Guarded([&] { DefaultPrice(); }); }
void SpecialRequestUserControl::presetClicked(int index) {
  Guarded([&] {
    // An index outside the presets is ignored and the price stays.
    if (index >= 0 && index < int(Presets.size())) SetPrice(Presets[std::size_t(index)]);
  });
}
void SpecialRequestUserControl::customPriceClicked() { Guarded([&] { Launch(CustomPriceAsync()); }); }
void SpecialRequestUserControl::requestClicked(int index) { Guarded([&] { ItemClick(index); }); }
void SpecialRequestUserControl::closeClicked() { Guarded([&] { Close(); }); }

}  // namespace velk
