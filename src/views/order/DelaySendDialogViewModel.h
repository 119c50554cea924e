#pragma once
// The delay-send panel's rules, one instance for the run: every line of the current order
// grouped by menu category (the empty name first), a selection that takes only unsent and held
// lines, a delay (at most three hours), hold or clear for the selected lines, and Apply, which
// posts every changed line in one request.
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "model/Order.h"
#include "model/OrderEntryEntities.h"
#include "model/Requests.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

// A line as the panel lists it: its group, the line, whether it is selected.
struct DelaySendRow {
  std::string Key;
  std::shared_ptr<DelaySendItem> Item;
  bool Selected = false;
  bool Selectable() const;
};

class DelaySendDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool EnableButtons READ EnableButtons NOTIFY EnableButtonsChanged)
  Q_PROPERTY(bool IsVisible READ IsVisible NOTIFY IsVisibleChanged)
  Q_PROPERTY(velk::RecordListModelBase* rows READ rows CONSTANT)

 public:
  static DelaySendDialogViewModel* GetInstance();
  static void ResetForTests();

  bool EnableButtons() const { return enableButtons_; }
  bool IsVisible() const { return isVisible_; }
  RecordListModelBase* rows() { return &Rows; }

  void SetVisibility(bool visible);
  void Show();
  void Hide() { SetVisibility(false); }
  void ReloadItems();

  // A tap on a row: only an unsent or held line can be selected.
  void SetSelected(int row, bool selected);
  std::vector<std::shared_ptr<DelaySendItem>> SelectedItems() const;
  void ClearSelection();
  void Delay(int minutes);
  void HoldSelected();
  void ClearSelected();
  // The changed lines, in group and line order.
  std::vector<DelaySendRequest> Changes() const;
  // Posts the changes (an empty list too) and hides the panel whatever the answer; the order
  // the server returned, or none.
  std::shared_ptr<Order> Apply();

  std::vector<std::shared_ptr<DelaySendCollection>> ItemCategories;
  RecordListModel<DelaySendRow> Rows;

 Q_SIGNALS:
  void EnableButtonsChanged();
  void IsVisibleChanged();

 private:
  DelaySendDialogViewModel();
  void ForEachSelected(void (DelaySendItem::*action)());
  void SelectionChanged();

  bool enableButtons_ = false;
  bool isVisible_ = false;
};

}  // namespace velk
