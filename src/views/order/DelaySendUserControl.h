#pragma once
// The delay-send panel over the order page. It is shown without the one-dialog guard, so that
// its own whole-number prompt (a custom delay) can open while it is up; the panel steps aside
// while that prompt is open. Apply answers the order the server returned (the page makes it
// current and sends the other new lines); Cancel and a failed Apply answer none.
#include <QString>

#include <memory>

#include "model/Order.h"
#include "shell/DialogsViews/DialogBase.h"
#include "views/order/DelaySendDialogViewModel.h"

namespace velk {

class DelaySendUserControl : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::DelaySendDialogViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool prompting READ prompting NOTIFY promptingChanged)

 public:
  static constexpr const char* Name = "DelaySendUserControl";
  // The preset delays, in minutes.
  static constexpr int PresetMinutes[] = {5, 10, 15, 20, 30, 60};

  explicit DelaySendUserControl(QObject* parent = nullptr);
  DelaySendDialogViewModel* viewModel() { return viewModel_; }
  bool prompting() const { return prompting_; }

  // The custom delay: the whole-number prompt "Delay send - 2 items"; a number above 0 delays
  // the selected lines.
  QCoro::Task<> DelayCustomAsync();

  Q_INVOKABLE void rowClicked(int row);
  Q_INVOKABLE void delay(int minutes);
  Q_INVOKABLE void delayCustom();
  Q_INVOKABLE void hold();
  Q_INVOKABLE void clear();
  Q_INVOKABLE void apply();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void promptingChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  DelaySendDialogViewModel* viewModel_;
  std::shared_ptr<Order> confirmed_;
  bool prompting_ = false;
};

}  // namespace velk
