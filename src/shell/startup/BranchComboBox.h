#pragma once
// The branch picker's data (BranchComboBox.qml): the company's branches from the reference
// data, shown by name, valued by id, starting on this terminal's branch.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "shell/startup/BranchListModel.h"

namespace velk {

class BranchComboBox : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(BranchComboBoxController)
  Q_PROPERTY(velk::BranchListModel* model READ model CONSTANT)
  Q_PROPERTY(int initialIndex READ initialIndex CONSTANT)

 public:
  // Reads the published reference data once.
  explicit BranchComboBox(QObject* parent = nullptr);
  BranchListModel* model() { return &model_; }
  // The row of the current branch, or -1 when it is not among them.
  int initialIndex() const { return initialIndex_; }

 private:
  BranchListModel model_;
  int initialIndex_ = -1;
};

}  // namespace velk
