#pragma once
// The weighing scale dialog: weight, status, unit price and total while the scale is polled.
// OK (enabled only on a usable reading) answers the weight shown; Cancel and every other way
// it closes answer no weight. Every close releases the port.
#include <QString>

#include <functional>
#include <memory>

#include "shell/DialogsViews/DialogBase.h"
#include "views/order/ScaleDialogViewModel.h"

namespace velk {

class VelkScaleDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::ScaleDialogViewModel* viewModel READ viewModel NOTIFY viewModelChanged)

 public:
  static constexpr const char* Name = "VelkScaleDialog";
  using PortFactory = std::function<std::unique_ptr<ScalePort>()>;

  explicit VelkScaleDialog(QObject* parent = nullptr);
  ~VelkScaleDialog() override;
  ScaleDialogViewModel* viewModel() { return viewModel_.get(); }

  // The port of the terminal setting WeightScalePort, through the installation's serial
  // devices (tests give their own).
  static void SetPortFactory(PortFactory factory);
  static std::unique_ptr<ScalePort> MakePort();

  // The weight shown, as a number.
  Decimal GetWeight() const;

  Q_INVOKABLE void ok();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void viewModelChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;
  void Closed() override;

 private:
  std::unique_ptr<ScaleDialogViewModel> viewModel_;
};

}  // namespace velk
