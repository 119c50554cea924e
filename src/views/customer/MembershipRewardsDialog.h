#pragma once
// The rewards dialog on the shell's dialog layer: a member's credit rewards (the loyalty page)
// or an order's discount rewards (the payment page). Apply is off while the catalogue is read
// and while a redemption runs. Credit: apply records the redemption and shows the success or
// failure page, where apply closes with Primary. Discount: apply records it and closes with
// Primary. Close always gives Secondary.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>

#include "shell/DialogsViews/DialogBase.h"
#include "views/customer/MembershipRewardsViewModel.h"

namespace velk {

void RegisterMembershipRewardsDialog();

class MembershipRewardsDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::MembershipRewardsViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY applyEnabledChanged)

 public:
  explicit MembershipRewardsDialog(QObject* parent = nullptr);

  MembershipRewardsViewModel* viewModel() const { return vm_; }
  bool applyEnabled() const { return loading_ == 0 && !applying_; }

  QCoro::Task<> Apply_Click();
  void Close_Click();

  Q_INVOKABLE void apply();
  Q_INVOKABLE void close();
  Q_INVOKABLE void increment(int row);
  Q_INVOKABLE void decrement(int row);

 Q_SIGNALS:
  void applyEnabledChanged();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  QCoro::Task<> LoadAsync(DialogRequest request);

  MembershipRewardsViewModel* vm_;
  int loading_ = 0;  // catalogue reads out
  bool applying_ = false;
};

}  // namespace velk
