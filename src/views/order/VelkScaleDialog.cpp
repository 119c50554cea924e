/*
 * Runs the weighing dialog around a view model that is built anew for each opening. Prepare
 * chooses a port, hands it to the view model and starts the scale; Closed and the destructor stop
 * it. On OK, MakeAnswer turns the weight text on show into the answer's number.
 */
#include "views/order/VelkScaleDialog.h"

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/TerminalSetting.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

VelkScaleDialog::PortFactory& Factory() {
  static VelkScaleDialog::PortFactory factory;
  return factory;
}

}  // namespace

VelkScaleDialog::VelkScaleDialog(QObject* parent) : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

VelkScaleDialog::~VelkScaleDialog() {
  if (viewModel_) viewModel_->StopScale();
}

void VelkScaleDialog::SetPortFactory(PortFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<ScalePort> VelkScaleDialog::MakePort() {
  // An installed factory wins over the terminal setting; an empty std::function tests false and
  // falls through to the serial port.
  if (Factory()) return Factory()();
  const auto settings = Globals::TerminalSettings();
  const std::string name = settings ? settings->WeightScalePort.value_or("") : std::string();
  return std::make_unique<SerialScalePort>(Installation::Current().SerialDevicePath(name));
}

void VelkScaleDialog::Prepare(const DialogRequest& request) {
  // A price that is missing or does not parse counts as zero.
  viewModel_ = std::make_unique<ScaleDialogViewModel>(Decimal::TryParse(request.Arg("PricePerUnit")).value_or(Decimal()),
                                                      request.Arg("Unit"), MakePort());
  // Announced before the scale starts, so QML is bound to the new view model when readings begin.
  Q_EMIT viewModelChanged();
  viewModel_->StartScale();
}

Decimal VelkScaleDialog::GetWeight() const {
  return viewModel_ ? ScaleDialogViewModel::NumericOnly(viewModel_->Weight) : Decimal();
}

DialogAnswer VelkScaleDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (a.Result == DiagResult::Primary) a.Data = GetWeight().ToString();
  return a;
}

void VelkScaleDialog::Closed() {
  if (viewModel_) viewModel_->StopScale();
}

void VelkScaleDialog::ok() {
  Guarded([&] {
    // Stability is tested again at the press, because the reading may have changed since the
    // button was drawn.
    if (isOpen() && viewModel_ && viewModel_->IsScaleStable()) Close(DiagResult::Primary);
  });
}

void VelkScaleDialog::cancel() {
  Guarded([&] {
    if (isOpen()) Close(DiagResult::Secondary);
  });
}

}  // namespace velk
