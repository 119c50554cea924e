/*
 * Drives the close-out page on top of the shared CloseoutViewModel. Arrival enables the button and
 * loads the end-of-day report; the terminal choices and the print go straight to the view model.
 * Closing out runs in strict order: confirm, fetch again, post, disable the button, print. A step
 * that fails ends the sequence there.
 */
#include "views/reports/CloseOutPage.h"

#include "model/Globals.h"
#include "model/ToastEvents.h"
#include "services/CommunicationOrder.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {
std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
}  // namespace

void RegisterCloseOutPages() { PageRegistry::Register(POS_STATE::CLOSEOUT, QStringLiteral("CloseOutPage.qml")); }

CloseOutPage::CloseOutPage(QObject* parent) : _ViewModelBase(parent), vm_(CloseoutViewModel::GetInstance()) {}

QCoro::Task<> CloseOutPage::NavigatedToAsync() {
  const PageLife life(this);
  SetField(CloseoutButtonEnabled, true, "closeoutEnabled");
  co_await vm_->NavigatedTo();
}

void CloseOutPage::ThisTerminalChecked() { vm_->SetIsAllTerminal(false); }

void CloseOutPage::AllTerminalChecked() { vm_->SetIsAllTerminal(true); }

void CloseOutPage::PrintClick() { vm_->DoPrint(); }

QCoro::Task<> CloseOutPage::CloseOutClickAsync() {
  const PageLife life(this);
  const bool confirmed =
      co_await DialogManager::PromptMessageAsync(Tr("CloseoutConfirm"), std::string("No"), std::string("Yes"));
  // The page can go away while a co_await is pending, so life is tested before its members are
  // used again.
  if (!life || !confirmed) co_return;
  // What was recorded since the preview belongs to this day too.
  const bool fetched = co_await vm_->RefetchEndOfDay();
  if (!life || !fetched) co_return;
  // A failed post leaves the button enabled, and nothing is printed.
  if (!CommunicationOrder::DoCloseout()) co_return;
  // Stays off until NavigatedToAsync turns it on at the next visit.
  SetField(CloseoutButtonEnabled, false, "closeoutEnabled");
  ToastEvents::SuccessToastEvent(Tr("CloseOutFinish") + "\n" + CloseoutViewModel::Now().ToString("yyyy-MM-dd h:mm tt"));
  vm_->DoPrint();
}

void CloseOutPage::navigatedTo(const QVariant&) { LaunchGuarded(NavigatedToAsync()); }
void CloseOutPage::thisTerminal() {
  Guarded([&] { ThisTerminalChecked(); });
}
void CloseOutPage::allTerminal() {
  Guarded([&] { AllTerminalChecked(); });
}
void CloseOutPage::print() {
  Guarded([&] { PrintClick(); });
}
void CloseOutPage::closeOut() { LaunchGuarded(CloseOutClickAsync()); }

}  // namespace velk
