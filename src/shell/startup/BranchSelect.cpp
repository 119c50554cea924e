/*
 * Carries a branch choice through navigation parameters written as JSON text. An array arriving as
 * the parameter fills the rows, and a tap sends one branch out as an object. Because that object
 * goes to the same page name, the reader tells the two apart by the first token, and an object
 * arriving here leaves the rows untouched.
 */
#include "shell/startup/BranchSelect.h"

#include "model/core/Record.h"
#include "services/CommunicationCloud.h"
#include "shell/core/Launch.h"

namespace velk {

BranchSelect::BranchSelect(QObject* parent) : QObject(parent) {}

void BranchSelect::navigatedTo(const QString& parameter) {
  Guarded([&] {
    if (auto list = ListFromParameter(parameter.toStdString())) OnNavigatedTo(*list);
  });
}

void BranchSelect::OnNavigatedTo(const Branches& branches) {
  Branches copy;
  copy.reserve(branches.size());
  // Each branch is copied, not just its pointer, so later changes to the caller's objects do not
  // show in the rows.
  for (const auto& b : branches)
    if (b) copy.push_back(std::make_shared<Branch>(*b));
  branches_.Reset(copy);
}

void BranchSelect::selectionChange(int row) {
  Guarded([&] {
    const auto chosen = branches_.At(row);
    if (!chosen || !listEnabled_) return;
    // Disabled before navigate is emitted, so a second tap arriving during the navigation is
    // refused by the check above.
    listEnabled_ = false;
    Q_EMIT listEnabledChanged();
    Q_EMIT navigate(QString::fromLatin1(PageName), QString::fromStdString(BranchParameter(*chosen)));
  });
}

std::string BranchSelect::ListParameter(const Branches& branches) {
  return json::Serialize(branches, CommunicationCloud::SERIALIZERSETTINGS);
}

std::string BranchSelect::BranchParameter(const Branch& branch) {
  return json::Serialize(branch, CommunicationCloud::SERIALIZERSETTINGS);
}

std::optional<BranchSelect::Branches> BranchSelect::ListFromParameter(const std::string& text) {
  try {
    // Looking at the first token rejects another kind of JSON before the full parse. Text that
    // fails to parse throws, and the catch turns that into no list.
    json::Reader probe(text);
    if (probe.Peek() != json::TokenKind::Array) return std::nullopt;
    return json::Deserialize<Branches>(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::shared_ptr<Branch> BranchSelect::BranchFromParameter(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  try {
    json::Reader probe(*text);
    if (probe.Peek() != json::TokenKind::Object) return nullptr;
    return json::Deserialize<std::shared_ptr<Branch>>(*text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace velk
