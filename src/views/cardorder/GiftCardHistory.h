#pragma once
// The page of the GIFTHISTORY state: the gift-card card orders of one day, newest first, with
// the previous and next day and a calendar; a row opens the card-order preview with its void,
// tip adjustment and reprint, and the gift-card button starts a new gift-card sale.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "model/core/DateTime.h"
#include "shell/ViewModelBase.h"
#include "views/cardorder/CardOrderOverviewViewModel.h"

namespace velk {

void RegisterGiftCardHistoryPages();

class GiftCardHistoryViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString SelectedDateText READ selectedDateText NOTIFY SelectedDateChanged)
  Q_PROPERTY(QDate SelectedDay READ selectedDay NOTIFY SelectedDateChanged)
  Q_PROPERTY(velk::RecordListModelBase* GiftCardOrderHistory READ history CONSTANT)

 public:
  static GiftCardHistoryViewModel* GetInstance();

  // The day of `date` at 00:00; its "gift card" card orders, newest first.
  void SetSelectedDate(const DateTime& date);
  const DateTime& SelectedDate() const { return selected_; }
  CardOrderRows& Rows() { return *rows_; }

  QString selectedDateText() const;
  QDate selectedDay() const;
  RecordListModelBase* history() const { return rows_; }

 Q_SIGNALS:
  void SelectedDateChanged();

 private:
  GiftCardHistoryViewModel();
  DateTime selected_;
  CardOrderRows* rows_;
};

class GiftCardHistory : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(GiftCardHistoryController)
  Q_PROPERTY(velk::GiftCardHistoryViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit GiftCardHistory(QObject* parent = nullptr);
  GiftCardHistoryViewModel* viewModel() const { return vm_; }

  // Every visit opens on today.
  void NavigatedTo();
  void PrevDate() { vm_->SetSelectedDate(vm_->SelectedDate().AddDays(-1)); }
  void NextDate() { vm_->SetSelectedDate(vm_->SelectedDate().AddDays(1)); }
  // A date of year 1000 or before is the calendar's empty value: nothing happens.
  void DatesChanged(const DateTime& date);
  QCoro::Task<> RowTappedAsync(OptString cardOrderID);
  // A new gift-card sale: offline "InternetRequired"; a card number asked; the sale started.
  QCoro::Task<> GiftCardClickAsync();

  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void prevDate() { PrevDate(); }
  Q_INVOKABLE void nextDate() { NextDate(); }
  Q_INVOKABLE void datePicked(int year, int month, int day);
  Q_INVOKABLE void rowTapped(const QString& cardOrderID);
  Q_INVOKABLE void giftCardClick();

 private:
  QCoro::Task<> VoidAsync();
  GiftCardHistoryViewModel* vm_;
};

}  // namespace velk
