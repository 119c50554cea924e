#pragma once
// The page of the GIFTDTW state: the card orders of a range (the last close-out, today,
// yesterday, the last seven days or a chosen range), narrowed by type and status, each opening
// the card-order preview with its reprint, tip adjustment and void. The list lives in the shared
// CardOrderOverviewViewModel; the page holds the handlers.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/cardorder/CardOrderOverviewViewModel.h"

namespace velk {

// Maps GIFTDTW to this page and registers the card-order preview (the application calls it at
// start).
void RegisterCardOrderOverviewPages();

class CardOrderOverview : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CardOrderOverviewController)
  Q_PROPERTY(velk::CardOrderOverviewViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QString rangeText READ rangeText NOTIFY rangeTextChanged)
  Q_PROPERTY(int rangeIndex READ rangeIndex NOTIFY rangeTextChanged)
  Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY panelOpenChanged)

 public:
  // The entries of the range list, in order.
  enum Range { LastCloseout = 0, Today = 1, Yesterday = 2, Last7Days = 3, Custom = 4 };

  explicit CardOrderOverview(QObject* parent = nullptr);

  CardOrderOverviewViewModel* viewModel() const { return vm_; }
  QString rangeText() const { return rangeText_; }
  int rangeIndex() const { return rangeIndex_; }
  bool panelOpen() const { return panelOpen_; }

  // Every visit: filters cleared, the range from the last close-out, the filter panel shut.
  void NavigatedTo();
  QCoro::Task<> DateChangedAsync(int position);
  void SearchToggle();
  void GridTapped();
  QCoro::Task<> ShowOrderPreviewDialog(OptString cardOrderID);

  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void dateChanged(int position);
  Q_INVOKABLE void searchToggle() { SearchToggle(); }
  Q_INVOKABLE void gridTapped() { GridTapped(); }
  // "" for all.
  Q_INVOKABLE void filterType(const QString& type);
  Q_INVOKABLE void filterStatus(const QString& status);
  Q_INVOKABLE void orderClicked(const QString& cardOrderID);

 Q_SIGNALS:
  void rangeTextChanged();
  void panelOpenChanged();

 private:
  void SetRange(int index, QString text);
  void SetPanelOpen(bool open);
  QCoro::Task<> VoidAsync();

  CardOrderOverviewViewModel* vm_;
  QString rangeText_;
  int rangeIndex_ = LastCloseout;
  bool panelOpen_ = false;
};

}  // namespace velk
