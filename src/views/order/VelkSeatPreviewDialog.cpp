/*
 * Keeps one row per seat in Seats, and that row count is itself the guest count. Opening, adding
 * and removing all pass through SetSeats, which clamps the number and rebuilds the rows, since
 * each seat's angle, size and offset depend on the total. Confirm copies the count into SeatResult
 * before closing, and MakeAnswer sends it only if it was set.
 */
#include "views/order/VelkSeatPreviewDialog.h"

#include <algorithm>

#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

GetterRolesModel<IntItemEntity>::Roles SeatRoles() {
  using E = IntItemEntity;
  return {{"key", [](const E& e) { return QVariant(e.Key); }},
          {"angle", [](const E& e) { return QVariant(e.IntProperty1); }},
          {"labelAngle", [](const E& e) { return QVariant(e.IntProperty2); }},
          {"size", [](const E& e) { return QVariant(e.IntProperty3); }},
          {"offset", [](const E& e) { return QVariant(e.MarginProperty.Left); }}};
}

}  // namespace

VelkSeatPreviewDialog::VelkSeatPreviewDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(DialogManager::Names::SeatPreviewDialog), false, parent), Seats(SeatRoles()) {}

// For seat 1 of 4 the angle is 90, the label angle -90 to cancel the turn, the size 58 and the
// offset 131. The divisions are integer ones, so seat 1 of 7 sits at 51 degrees. c must not be 0;
// SetSeats calls this only for i below c.
IntItemEntity VelkSeatPreviewDialog::SeatEntry(int i, int c) {
  // Three seats sit at 0, 90 and 180 degrees.
  const int angle = c == 3 ? 90 * i : 360 * i / c;
  const double offset = 129 + c / 2;
  return IntItemEntity(i + 1, angle, -angle, 62 - c, Thickness{offset, offset, 0, 0});
}

void VelkSeatPreviewDialog::SetSeats(int seats) {
  // A request for 30 seats shows 24; zero or a negative number shows none.
  const int c = std::clamp(seats, 0, MaxSeats);
  std::vector<std::shared_ptr<IntItemEntity>> rows;
  for (int i = 0; i < c; ++i) rows.push_back(std::make_shared<IntItemEntity>(SeatEntry(i, c)));
  Seats.Reset(std::move(rows));
  Q_EMIT seatsChanged();
}

void VelkSeatPreviewDialog::Prepare(const DialogRequest& request) {
  // Without this, a cancel could answer the count confirmed at an earlier opening.
  SeatResult.reset();
  table_ = ToQ(request.Arg("TableName"));
  Q_EMIT tableChanged();
  SetSeats(DialogRules::InputAsInt(request.Arg("SeatCount")));
}

DialogAnswer VelkSeatPreviewDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (SeatResult) a.Data = std::to_string(*SeatResult);
  return a;
}

void VelkSeatPreviewDialog::add() {
  Guarded([&] {
    if (addEnabled()) SetSeats(Seats.count() + 1);
  });
}
void VelkSeatPreviewDialog::minus() {
  Guarded([&] {
    // The limit is tested here as well as on the button, so the last seat cannot be removed.
    if (minusEnabled()) SetSeats(Seats.count() - 1);
  });
}
void VelkSeatPreviewDialog::confirm() {
  Guarded([&] {
    if (!isOpen()) return;
    SeatResult = Seats.count();
    Close(DiagResult::Primary);
  });
}
void VelkSeatPreviewDialog::cancel() {
  Guarded([&] {
    if (isOpen()) Close(DiagResult::Secondary);
  });
}

}  // namespace velk
