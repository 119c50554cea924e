/*
 * Keeps the state of the minutes dialog and the reject dialog and turns the user's input into a
 * DialogAnswer. Prepare resets a dialog for one request, the invokable methods change its fields,
 * and MakeAnswer adds the chosen data to the base class's answer. The static readers GetMinutes
 * and Reason unpack such an answer for the caller, so each must agree with its MakeAnswer on what
 * Data and Value hold.
 */
#include "views/online/OnlineOrderDialogs.h"

#include <array>

#include "model/core/Culture.h"
#include "model/utils/StringUtil.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

// The choices, the first four shown at once, the rest behind "more".
constexpr std::array<int, 8> minuteChoices{10, 15, 20, 30, 40, 45, 60, 90};

// Code is what QML and RejectReason work with, and VoidCode takes its place in the answer for a
// void. The first entry of the table is the default reason, so the order of entries matters.
struct ReasonCode {
  const char* Code;
  const char* VoidCode;
  const char* TextKey;
};
constexpr ReasonCode reasonCodes[] = {
    {"ITEM_AVAILABILITY", "OUT_OF_ITEMS", "RejectItemAvailability"},
    {"CAPACITY", "RESTAURANT_TOO_BUSY", "RejectCapacity"},
    {"STORE_CLOSED", "KITCHEN_CLOSED", "RejectStoreClosed"},
    {"SPECIAL_INSTRUCTIONS", "CANNOT_COMPLETE_CUSTOMER_NOTE", "RejectSpecialInstructions"},
    {"OTHER", "OTHER", "RejectOther"},
};

}  // namespace

void RegisterOnlineOrderDialogs() {
  DialogRegistry::Register(VelkMinutesDialog::Name, QStringLiteral("VelkMinutesDialog.qml"),
                           [] { return std::make_unique<VelkMinutesDialog>(); });
  DialogRegistry::Register(VelkOrderRejectDialog::Name, QStringLiteral("VelkOrderRejectDialog.qml"),
                           [] { return std::make_unique<VelkOrderRejectDialog>(); });
}

// ---- VelkMinutesDialog ------------------------------------------------------------------------

VelkMinutesDialog::VelkMinutesDialog(QObject* parent) : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

// GetMinutes reads the number back out of this text, so a new format must stay readable for
// StringUtil::ToInt.
std::string VelkMinutesDialog::MinutesText(int32_t minutes) { return std::to_string(minutes) + " mins"; }

QStringList VelkMinutesDialog::choices() const {
  QStringList list;
  for (int m : minuteChoices) list << QString::fromStdString(MinutesText(m));
  return list;
}

// The default need not be one of the choices: 25 gives "25 mins" with no radio selected. One
// signal announces both the text and the radio, so both are set before it is sent.
void VelkMinutesDialog::Prepare(const DialogRequest& request) {
  if (MoreMinutes) {
    MoreMinutes = false;
    Q_EMIT moreMinutesChanged();
  }
  SelectedRadio = -1;
  SelectedValue = MinutesText(StringUtil::ToInt(request.Arg(DefaultMinutesArg)));
  Q_EMIT selectedValueChanged();
}

DialogAnswer VelkMinutesDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (a.Result == DiagResult::Primary) a.Data = SelectedValue;
  return a;
}

// An empty result means that nothing was confirmed, which callers must keep apart from a number,
// zero included.
std::optional<int32_t> VelkMinutesDialog::GetMinutes(const DialogAnswer& answer) {
  if (answer.Failed || answer.Result != DiagResult::Primary) return std::nullopt;
  if (!answer.Data || answer.Data->empty()) return std::nullopt;
  return StringUtil::ToInt(answer.Data);
}

// Index 3, for example, selects "30 mins". An index outside the table leaves the earlier selection
// in place.
void VelkMinutesDialog::choose(int index) {
  Guarded([&] {
    if (index < 0 || index >= int(minuteChoices.size())) return;
    SelectedRadio = index;
    SelectedValue = MinutesText(minuteChoices[std::size_t(index)]);
    Q_EMIT selectedValueChanged();
  });
}

void VelkMinutesDialog::showMore() {
  Guarded([&] {
    if (MoreMinutes) return;
    MoreMinutes = true;
    Q_EMIT moreMinutesChanged();
  });
}

// Without a choice, the default text set by Prepare is what gets confirmed.
void VelkMinutesDialog::confirm() {
  Guarded([&] { Close(DiagResult::Primary); });
}

void VelkMinutesDialog::cancel() {
  Guarded([&] {
    SelectedValue.reset();
    Q_EMIT selectedValueChanged();
    Close(DiagResult::Secondary);
  });
}

// ---- VelkOrderRejectDialog --------------------------------------------------------------------

VelkOrderRejectDialog::VelkOrderRejectDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

void VelkOrderRejectDialog::Prepare(const DialogRequest& request) {
  // The pointer form of any_cast gives null instead of throwing when the payload is missing or of
  // another type. The type must match exactly, so a pointer to a const order would not be found.
  const auto* order = std::any_cast<std::shared_ptr<velk::Order>>(&request.Payload);
  LoadOrder(order ? *order : nullptr, request.Arg(ForVoidArg) == "true");
}

void VelkOrderRejectDialog::LoadOrder(std::shared_ptr<velk::Order> order, bool forVoid) {
  // This flag and the order share the orderChanged signal, which is sent last, once the other
  // fields are reset.
  IsForVoid = forVoid;
  Order = std::move(order);
  RejectReason = reasonCodes[0].Code;
  Q_EMIT rejectReasonChanged();
  SetAlert(false);
  IsRejected = false;
  RejectReasonExplanation.clear();
  setExplanation(QString());
  Q_EMIT orderChanged();
}

// For a void, CAPACITY becomes RESTAURANT_TOO_BUSY. A code that is not in the table passes
// unchanged.
std::string VelkOrderRejectDialog::GetRejectReason() const {
  if (!IsForVoid) return RejectReason;
  for (const auto& r : reasonCodes)
    if (RejectReason == r.Code) return r.VoidCode;
  return RejectReason;
}

std::optional<std::pair<std::string, std::string>> VelkOrderRejectDialog::Reason(const DialogAnswer& answer) {
  if (answer.Failed || answer.Result != DiagResult::Primary || !answer.Data) return std::nullopt;
  const auto* explanation = std::any_cast<std::string>(&answer.Value);
  return std::make_pair(*answer.Data, explanation ? *explanation : std::string());
}

DialogAnswer VelkOrderRejectDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  // Only finish sets this flag, so a cancelled dialog gets neither code nor explanation added.
  if (IsRejected) {
    a.Data = GetRejectReason();
    a.Value = RejectReasonExplanation;
  }
  return a;
}

QVariantMap VelkOrderRejectDialog::order() const {
  if (!Order) return {};
  // The origin's number wins when there is one, otherwise the order's own is shown.
  const auto& number = Order->OriginOrderNumber ? Order->OriginOrderNumber : Order->OrderNumber;
  return {{"orderNumber", QString::fromStdString(number.value_or(""))},
          {"customerName", QString::fromStdString(Order->CustomerName().value_or(""))},
          {"platform", QString::fromStdString(Order->OriginPlatform.value_or(""))}};
}

QVariantList VelkOrderRejectDialog::reasons() const {
  QVariantList list;
  for (const auto& r : reasonCodes)
    list.push_back(QVariantMap{{"code", QString::fromLatin1(r.Code)}, {"textKey", QString::fromLatin1(r.TextKey)}});
  return list;
}

// The early return keeps a two-way binding from echoing the same text back and forth.
void VelkOrderRejectDialog::setExplanation(const QString& text) {
  if (explanation_ == text) return;
  explanation_ = text;
  Q_EMIT explanationChanged();
}

void VelkOrderRejectDialog::SetAlert(bool alert) {
  if (explanationAlert_ == alert) return;
  explanationAlert_ = alert;
  Q_EMIT explanationAlertChanged();
}

// An unknown code matches no entry and leaves the reason as it was.
void VelkOrderRejectDialog::choose(const QString& code) {
  Guarded([&] {
    for (const auto& r : reasonCodes)
      if (code == QLatin1String(r.Code)) {
        RejectReason = r.Code;
        Q_EMIT rejectReasonChanged();
      }
  });
}

void VelkOrderRejectDialog::finish() {
  Guarded([&] {
    // Trimming comes first, so an explanation made only of blanks counts as empty for OTHER.
    RejectReasonExplanation = Culture::TrimCopy(explanation_.toStdString());
    if (RejectReason == "OTHER" && RejectReasonExplanation.empty()) {
      SetAlert(true);  // stays open
      return;
    }
    // Has to be set before Close, because MakeAnswer adds the reason only when it is set.
    IsRejected = true;
    Order.reset();
    Q_EMIT orderChanged();
    Close(DiagResult::Primary);
  });
}

void VelkOrderRejectDialog::cancel() {
  Guarded([&] {
    Order.reset();
    Q_EMIT orderChanged();
    Close(DiagResult::Secondary);
  });
}

}  // namespace velk
