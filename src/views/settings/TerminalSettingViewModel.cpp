/*
 * Lets QML edit a copy of the terminal's settings by string key: tables of member pointers lead
 * each key to its member, so setValue, choose and chosenIndex need no branch per setting.
 * LoadTerminalSettings replaces the copy, setValue and choose write into it, and all three end in
 * Edited, which raises the revision and signals the bindings that follow edits. An unknown key or
 * an index outside its list leaves both the copy and the revision as they were. SaveSettingsAsync
 * hands the copy to Globals.
 */
#include "views/settings/TerminalSettingViewModel.h"

#include <functional>
#include <map>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

using TS = TerminalSetting;

// How each edited setting is read and written from QML, by its record name.
const std::map<QString, OptString TS::*>& TextFields() {
  // Built on the first call and kept until the program ends, so find() and end() in setValue work
  // on the same map. One entry here makes a text setting both appear in setting() and become
  // writable through setValue.
  static const std::map<QString, OptString TS::*> fields{
      {QStringLiteral("LocalServerIP"), &TS::LocalServerIP},
      {QStringLiteral("CreditTerminalIP"), &TS::CreditTerminalIP},
      {QStringLiteral("GoogleAPIKey"), &TS::GoogleAPIKey},
  };
  return fields;
}

// Keys must differ from those in TextFields: setValue searches that table first, and setting()
// puts both tables into one map.
const std::map<QString, bool TS::*>& BoolFields() {
  static const std::map<QString, bool TS::*> fields{
      {QStringLiteral("RequestCCSignature"), &TS::RequestCCSignature},
      {QStringLiteral("RequestCCTip"), &TS::RequestCCTip},
      {QStringLiteral("UseCloverDisplay"), &TS::UseCloverDisplay},
      {QStringLiteral("HomeLogout"), &TS::HomeLogout},
      {QStringLiteral("UseOwnLogo"), &TS::UseOwnLogo},
      {QStringLiteral("ShowOONotification"), &TS::ShowOONotification},
      {QStringLiteral("ShowItemSendTime"), &TS::ShowItemSendTime},
      {QStringLiteral("ShowCombinedSplits"), &TS::ShowCombinedSplits},
      {QStringLiteral("ShowMenuIcons"), &TS::ShowMenuIcons},
      {QStringLiteral("ShowMenuImages"), &TS::ShowMenuImages},
      {QStringLiteral("ShowMenuPrices"), &TS::ShowMenuPrices},
  };
  return fields;
}

// The settings chosen from a list of texts, and their list.
struct ListField {
  OptString TS::*Member;
  // A function rather than a list, so several settings can share one list, as the four port
  // settings share COMPorts.
  const QStringList& (*Entries)();
};
// These settings store the entry's text, not its position, so reordering a list keeps saved
// choices valid, while renaming an entry makes chosenIndex return -1 for terminals that saved the
// old text.
const std::map<QString, ListField>& ListFields() {
  static const std::map<QString, ListField> fields{
      {QStringLiteral("LineDisplayPort"), {&TS::LineDisplayPort, &TerminalSettingViewModel::COMPorts}},
      {QStringLiteral("CallerIDPort"), {&TS::CallerIDPort, &TerminalSettingViewModel::COMPorts}},
      {QStringLiteral("SecondDisplayPort"), {&TS::SecondDisplayPort, &TerminalSettingViewModel::COMPorts}},
      {QStringLiteral("WeightScalePort"), {&TS::WeightScalePort, &TerminalSettingViewModel::COMPorts}},
      {QStringLiteral("LineDisplayCommandSet"),
       {&TS::LineDisplayCommandSet, &TerminalSettingViewModel::LineDisplayCommandSets}},
  };
  return fields;
}

// The settings whose value is the position of the chosen entry.
struct PositionField {
  int32_t TS::*Member;
  // Exclusive upper bound of the position: with JumpToEntries at 3, positions 0 to 2 are accepted.
  int Entries;
};
const std::map<QString, PositionField>& PositionFields() {
  static const std::map<QString, PositionField> fields{
      {QStringLiteral("JumpToAfterOrder"), {&TS::JumpToAfterOrder, TerminalSettingViewModel::JumpToEntries}},
      {QStringLiteral("NotificationPlayCount"),
       {&TS::NotificationPlayCount, TerminalSettingViewModel::PlayCountEntries}},
  };
  return fields;
}

// Handled apart from the tables, because its member holds an enum value that has to be looked up
// in CreditTerminals, neither a text nor a position.
const QString CreditTerminalKey = QStringLiteral("CreditTerminalType");

QString TerminalTypeName(CreditTerminalType type) {
  switch (type) {
    case CreditTerminalType::None: return QStringLiteral("None");
    case CreditTerminalType::Dejavoo: return QStringLiteral("Dejavoo");
    case CreditTerminalType::PAX: return QStringLiteral("PAX");
    case CreditTerminalType::Clover: return QStringLiteral("Clover");
    case CreditTerminalType::CardConnect: return QStringLiteral("CardConnect");
  }
  // A value outside the enum, for instance from a saved setting, is shown as its number.
  return QString::number(int(type));
}

}  // namespace

// creditTerminals, choose and chosenIndex all index this one list, so the names shown and the
// values stored stay in step: index 1 is PAX whatever number the enum gives it.
const std::vector<CreditTerminalType>& TerminalSettingViewModel::CreditTerminals() {
  static const std::vector<CreditTerminalType> list{CreditTerminalType::None, CreditTerminalType::PAX,
                                                    CreditTerminalType::Dejavoo, CreditTerminalType::Clover,
                                                    CreditTerminalType::CardConnect};
  return list;
}

const QStringList& TerminalSettingViewModel::COMPorts() {
  static const QStringList list{"NONE", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                "COM7", "COM8", "COM9", "COM10", "USB", "UDP"};
  return list;
}

const QStringList& TerminalSettingViewModel::LineDisplayCommandSets() {
  static const QStringList list{"POS7300", "CD5220"};
  return list;
}

// The braces fill CardTerminalRows by position (address, serial, signature, tip, display), so
// reordering that struct's fields would silently change which rows show. Dejavoo, for example,
// gets the address and signature rows but no tip row.
CardTerminalRows TerminalSettingViewModel::RowsFor(CreditTerminalType type) {
  switch (type) {
    case CreditTerminalType::Dejavoo: return {true, false, true, false, false};
    case CreditTerminalType::PAX: return {true, false, true, true, false};
    case CreditTerminalType::Clover: return {false, false, true, true, true};
    case CreditTerminalType::CardConnect: return {false, true, true, true, false};
    case CreditTerminalType::None: break;
  }
  // None and any value outside the enum show no row at all.
  return {};
}

TerminalSettingViewModel::TerminalSettingViewModel(QObject* parent) : _ViewModelBase(parent) {
  const auto branch = BranchData::Current()->BranchDetails();
  BranchName = branch ? branch->Name.value_or(std::string()) : std::string();
  // A default copy instead of null, so QML can read settings before LoadTerminalSettings has run.
  TempSetting = std::make_shared<TerminalSetting>();
}

void TerminalSettingViewModel::LoadTerminalSettings() {
  TerminalName = Globals::TerminalName().value_or(std::string());
  // With no saved settings the copy starts from the defaults of TerminalSetting.
  const auto saved = Globals::TerminalSettings();
  // Every member is a value: a plain copy is a deep one.
  TempSetting = std::make_shared<TerminalSetting>(saved ? *saved : TerminalSetting());
  // Signals go out only after both the name and the copy are replaced, so a binding that re-reads
  // at once sees the new values.
  Q_EMIT TerminalNameChanged();
  Q_EMIT TempSettingChanged();
  // Needed besides TempSettingChanged, because cardRows, playCountShown and revision notify
  // through edited.
  Edited();
}

void TerminalSettingViewModel::Edited() {
  // Raised before the signal, so a handler that reads revision already gets the new number.
  ++revision_;
  Q_EMIT edited();
}

void TerminalSettingViewModel::UpdateSizes(double windowWidth) {
  // A window 1230 wide gives (1230 - 30) / 6 = 200 for each tile.
  ItemWidth = (windowWidth - 30) / 6;
  Q_EMIT ItemWidthChanged();
}

// Returns its result directly despite the name, so the caller can act on a failed write in the
// same step.
bool TerminalSettingViewModel::SaveSettingsAsync() { return Globals::UpdateTerminalSettingsAsync(TempSetting); }

void TerminalSettingViewModel::updateSizes(double windowWidth) {
  Guarded([&] { UpdateSizes(windowWidth); });
}

void TerminalSettingViewModel::setTerminalName(const QString& name) {
  Guarded([&] {
    const std::string text = name.toStdString();
    if (text == TerminalName) return;
    TerminalName = text;  // no notify: the field keeps what is typed
  });
}

// Holds the text and switch settings only; the settings chosen from lists are read with
// chosenIndex.
QVariantMap TerminalSettingViewModel::setting() const {
  QVariantMap map;
  if (!TempSetting) return map;
  // An unset text reaches QML as "". If setValue writes that back, the member then holds an empty
  // text instead of being unset.
  for (const auto& [key, member] : TextFields())
    map.insert(key, QString::fromStdString(((*TempSetting).*member).value_or(std::string())));
  for (const auto& [key, member] : BoolFields()) map.insert(key, (*TempSetting).*member);
  return map;
}

QStringList TerminalSettingViewModel::creditTerminals() const {
  QStringList names;
  for (auto type : CreditTerminals()) names << TerminalTypeName(type);
  return names;
}

QVariantMap TerminalSettingViewModel::cardRows() const {
  const CardTerminalRows rows = RowsFor(TempSetting ? TempSetting->CreditTerminalType : CreditTerminalType::None);
  return QVariantMap{{QStringLiteral("address"), rows.Address},
                     {QStringLiteral("serial"), rows.Serial},
                     {QStringLiteral("signature"), rows.Signature},
                     {QStringLiteral("tip"), rows.Tip},
                     {QStringLiteral("display"), rows.Display}};
}

void TerminalSettingViewModel::setValue(const QString& key, const QVariant& value) {
  Guarded([&] {
    if (!TempSetting) return;
    if (auto it = TextFields().find(key); it != TextFields().end()) {
      (*TempSetting).*(it->second) = value.toString().toStdString();
    } else if (auto b = BoolFields().find(key); b != BoolFields().end()) {
      (*TempSetting).*(b->second) = value.toBool();
    } else {
      // Keys of list and position settings end here too, since only choose may write them.
      return;
    }
    // Runs even when the value written equals the old one, so each accepted write counts as an
    // edit.
    Edited();
  });
}

void TerminalSettingViewModel::choose(const QString& key, int index) {
  Guarded([&] {
    // A negative index is ignored, so a choice showing -1 for an unlisted value does not overwrite
    // that value.
    if (!TempSetting || index < 0) return;
    if (key == CreditTerminalKey) {
      if (index >= int(CreditTerminals().size())) return;
      TempSetting->CreditTerminalType = CreditTerminals()[std::size_t(index)];
    } else if (auto it = ListFields().find(key); it != ListFields().end()) {
      // The list gives both the bound and the text stored: index 1 for LineDisplayPort stores
      // "COM1".
      const QStringList& entries = it->second.Entries();
      if (index >= entries.size()) return;
      (*TempSetting).*(it->second.Member) = entries[index].toStdString();
    } else if (auto p = PositionFields().find(key); p != PositionFields().end()) {
      // For NotificationPlayCount, with 6 entries, index 5 is stored and 6 is refused.
      if (index >= p->second.Entries) return;
      (*TempSetting).*(p->second.Member) = index;
    } else {
      return;
    }
    Edited();
  });
}

// The reverse of choose: for each kind of setting it finds the index that would store the current
// value again.
int TerminalSettingViewModel::chosenIndex(const QString& key) const {
  if (!TempSetting) return -1;
  if (key == CreditTerminalKey) {
    const auto& list = CreditTerminals();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == TempSetting->CreditTerminalType) return int(i);
    return -1;
  }
  if (auto it = ListFields().find(key); it != ListFields().end()) {
    const OptString& value = (*TempSetting).*(it->second.Member);
    // An unset port gives -1, while a stored "NONE" gives 0, the first entry.
    return value ? int(it->second.Entries().indexOf(QString::fromStdString(*value))) : -1;
  }
  if (auto p = PositionFields().find(key); p != PositionFields().end()) {
    const int32_t value = (*TempSetting).*(p->second.Member);
    // The member may hold any number, so it is checked against the same range as in choose: 6 for
    // NotificationPlayCount gives -1.
    return value >= 0 && value < p->second.Entries ? value : -1;
  }
  return -1;
}

}  // namespace velk
