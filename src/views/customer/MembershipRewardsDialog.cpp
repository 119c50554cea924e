/*
 * Connects the rewards page to the dialog layer: Prepare starts LoadAsync, which unpacks the
 * request and has the view model read the catalogue, and Apply_Click runs the redemption. Both
 * count as busy while their awaited call is out, which turns applyEnabled off. The invokable slots
 * at the end only pass the page's clicks on.
 */
#include "views/customer/MembershipRewardsDialog.h"

#include <QPointer>

#include <any>
#include <utility>

#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

using Lines = MembershipRewardsViewModel::Lines;
using Payload = std::pair<std::shared_ptr<Membership>, DialogManager::RewardLines>;

}  // namespace

void RegisterMembershipRewardsDialog() {
  DialogRegistry::Register(DialogManager::Names::MembershipRewardsDialog, QStringLiteral("MembershipRewardsDialog.qml"),
                           [] { return std::make_unique<MembershipRewardsDialog>(); });
}

MembershipRewardsDialog::MembershipRewardsDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(DialogManager::Names::MembershipRewardsDialog), false, parent),
      vm_(new MembershipRewardsViewModel(this)) {}

void MembershipRewardsDialog::Prepare(const DialogRequest& request) { Launch(LoadAsync(request)); }

QCoro::Task<> MembershipRewardsDialog::LoadAsync(DialogRequest request) {
  // The dialog can be destroyed while the read is out, so self is tested before any member is
  // touched again.
  const QPointer<MembershipRewardsDialog> self(this);
  std::shared_ptr<Membership> member;
  DialogManager::RewardLines lines;
  // The pointer form of any_cast gives null on another payload type instead of throwing; the view
  // model then gets no member.
  if (const auto* payload = std::any_cast<Payload>(&request.Payload)) {
    member = payload->first;
    lines = payload->second;
  }
  ++loading_;
  Q_EMIT applyEnabledChanged();
  co_await vm_->Reload(std::move(member), request.Arg("VoidPointsCustomer"), std::move(lines));
  if (!self) co_return;
  --loading_;
  Q_EMIT applyEnabledChanged();
}

QCoro::Task<> MembershipRewardsDialog::Apply_Click() {
  if (!applyEnabled() || !isOpen()) co_return;
  const QPointer<MembershipRewardsDialog> self(this);
  // Past the selection page the redemption has already run, so apply only closes.
  if (vm_->DialogPage() != 0) {
    Close(DiagResult::Primary);
    co_return;
  }
  applying_ = true;
  Q_EMIT applyEnabledChanged();
  co_await vm_->ProcessAction();
  if (!self) co_return;
  applying_ = false;
  Q_EMIT applyEnabledChanged();
  // A credit redemption stays open to show its result page.
  if (!vm_->IsCredit() && isOpen()) Close(DiagResult::Primary);
}

void MembershipRewardsDialog::Close_Click() {
  if (isOpen()) Close(DiagResult::Secondary);
}

void MembershipRewardsDialog::apply() { LaunchGuarded(Apply_Click()); }
void MembershipRewardsDialog::close() { Guarded([&] { Close_Click(); }); }
void MembershipRewardsDialog::increment(int row) { Guarded([&] { vm_->RewardIncrement(row); }); }
void MembershipRewardsDialog::decrement(int row) { Guarded([&] { vm_->RewardDecrement(row); }); }

}  // namespace velk
