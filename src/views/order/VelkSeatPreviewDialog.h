#pragma once
// The seat preview dialog: the table's name and one seat per guest drawn around a round table
// (at most 24), with buttons to add and remove a seat. Confirm answers the count; Cancel and
// every other close answer none.
#include <QString>

#include <optional>

#include "model/OrderEntryEntities.h"
#include "shell/DialogsViews/DialogBase.h"
#include "views/RecordListModel.h"

namespace velk {

class VelkSeatPreviewDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::RecordListModelBase* seats READ seats CONSTANT)
  Q_PROPERTY(QString table READ table NOTIFY tableChanged)
  Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY seatsChanged)
  Q_PROPERTY(bool minusEnabled READ minusEnabled NOTIFY seatsChanged)

 public:
  static constexpr int MaxSeats = 24;

  explicit VelkSeatPreviewDialog(QObject* parent = nullptr);
  RecordListModelBase* seats() { return &Seats; }
  QString table() const { return table_; }
  bool addEnabled() const { return Seats.count() < MaxSeats; }
  bool minusEnabled() const { return Seats.count() > 1; }

  void SetSeats(int seats);
  // The seat row for seat i (from 0) of c: its number, angles, size and offset.
  static IntItemEntity SeatEntry(int i, int c);

  Q_INVOKABLE void add();
  Q_INVOKABLE void minus();
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void cancel();

  RecordListModel<IntItemEntity> Seats;
  std::optional<int> SeatResult;

 Q_SIGNALS:
  void tableChanged();
  void seatsChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  QString table_;
};

}  // namespace velk
