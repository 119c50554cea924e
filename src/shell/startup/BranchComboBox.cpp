/*
 * Fills the row model from the published branches first, because the starting row is then looked
 * up in those rows by id.
 */
#include "shell/startup/BranchComboBox.h"

#include "data/BranchData.h"

namespace velk {

BranchComboBox::BranchComboBox(QObject* parent) : QObject(parent) {
  const auto set = BranchData::Current();
  model_.Reset(set->GetBranches());
  if (const auto current = set->BranchDetails(); current && current->ID)
    initialIndex_ = model_.indexOfId(QString::fromStdString(*current->ID));
}

}  // namespace velk
