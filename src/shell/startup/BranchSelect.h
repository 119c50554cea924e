#pragma once
// The page that a frame dialog shows during terminal set-up to choose this terminal's branch.
// Its navigation parameter is the list of branches (JSON text); a tap on a branch disables the
// list and navigates to this page again with the chosen branch (JSON text) as the parameter,
// which the hosting frame dialog returns as its result.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/startup/BranchListModel.h"

namespace velk {

class BranchSelect : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(BranchSelectController)
  Q_PROPERTY(velk::BranchListModel* branches READ branches CONSTANT)
  Q_PROPERTY(bool listEnabled READ listEnabled NOTIFY listEnabledChanged)

 public:
  using Branches = BranchListModel::Branches;
  static constexpr const char* PageName = "BranchSelect";

  explicit BranchSelect(QObject* parent = nullptr);

  BranchListModel* branches() { return &branches_; }
  bool listEnabled() const { return listEnabled_; }

  // The page was navigated to: a parameter that is a list of branches fills Branches with a
  // copy of it in its order; anything else leaves them as they are.
  Q_INVOKABLE void navigatedTo(const QString& parameter);
  void OnNavigatedTo(const Branches& branches);
  // A tap on a row: the list is disabled (one choice only) and navigate is raised with the
  // chosen branch. Nothing for a row that holds no branch or a second tap.
  Q_INVOKABLE void selectionChange(int row);

  // The navigation parameters as text.
  static std::string ListParameter(const Branches& branches);
  static std::string BranchParameter(const Branch& branch);
  // None for text that is not such a parameter.
  static std::optional<Branches> ListFromParameter(const std::string& text);
  static std::shared_ptr<Branch> BranchFromParameter(const std::optional<std::string>& text);

 Q_SIGNALS:
  void listEnabledChanged();
  // The page's own frame is asked to show `page` with `parameter`.
  void navigate(const QString& page, const QString& parameter);

 private:
  BranchListModel branches_;
  bool listEnabled_ = true;
};

}  // namespace velk
