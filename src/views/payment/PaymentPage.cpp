#include "views/payment/PaymentPage.h"

#include <QMetaObject>
#include <QPointer>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

void Start(QCoro::Task<> task) {
  Guarded([&] { Launch(std::move(task)); });
}

}  // namespace

void RegisterPaymentPages() { PageRegistry::Register(POS_STATE::PAYMENT, QStringLiteral("PaymentPage.qml")); }

PaymentPage::PaymentPage(QObject* parent) : _ViewModelBase(parent), vm_(PaymentViewModel::GetInstance()) {}

PaymentPage::~PaymentPage() {
  // Made and left without the main page (a test, or the application ending).
  Unsubscribe();
}

void PaymentPage::Unsubscribe() {
  if (lanSub_) UDPEventManager::UpdateOrderBroadcast.Unsubscribe(*lanSub_);
  lanSub_.reset();
}

// ---- Entering and leaving -------------------------------------------------------------------

void PaymentPage::NavigatedTo(const QVariant&) {
  if (!shown_) {
    shown_ = true;
    QPointer<PaymentPage> self(this);
    lanSub_ = UDPEventManager::UpdateOrderBroadcast.Subscribe([self](const void*, const UDPEventManager::Text& status) {
      // Raised on the thread that delivered the message.
      if (!self) return;
      QMetaObject::invokeMethod(
          self.data(), [self, status] {
            if (self) Start(self->LanUpdateAsync(status.value_or("")));
          }, Qt::QueuedConnection);
    });
    PageRegistry::SetLeaveHandler([self](const QString& next) {
      if (self) self->NavigatedFrom(next);
    });
  }
  const auto order = OrderManager::CurrentOrder();
  if (order && order->SequenceNumber < 1) {
    if (auto numbered = CO::GetSequenceNumber()) OrderManager::SetCurrentOrder(numbered);
  }
  vm_->Reset();
  SetPaymentFrame(QString());
  QVariantList types;
  for (const auto& type : BranchData::Current()->PaymentTypesBranch()) {
    if (!type) continue;
    types.push_back(QVariantMap{{"typeId", int(type->TypeID)},
                                {"name", QString::fromStdString(type->Name())},
                                {"glyph", QString::fromStdString(type->Unicode.value_or(""))}});
  }
  paymentTypes_ = types;
  Q_EMIT paymentTypesChanged();
}

void PaymentPage::NavigatedFrom(const QString&) {
  if (!shown_) return;
  shown_ = false;
  const auto company = BranchData::Current()->CompanyDetails();
  CommunicationPrinter::WritePoleDisplay("Welcome to " + (company ? company->CompanyName.value_or("") : std::string()),
                                         std::string());
  Unsubscribe();
}

QCoro::Task<> PaymentPage::PageReadyAsync() {
  OptString message = CO::OrderInvalidReason();
  if (!message && !OrderManager::CurrentOrder()) message = std::string(UnknownOrder);
  if (!message) co_return;
  co_await DialogManager::PromptMessageAsync(message, std::nullopt, Globals::GetTranslatedString("OkText/Content"));
  StateManager::RestorePreviousState();
}

QCoro::Task<> PaymentPage::LanUpdateAsync(std::string orderStatus) {
  if (orderStatus == "open")
    vm_->Reload(nullptr);
  else
    StateManager::SetPOSState(POS_STATE::HOME);
  co_return;
}

void PaymentPage::SetPaymentFrame(const QString& view) { SetField(paymentFrame_, view, "paymentFrame"); }

// ---- QML ------------------------------------------------------------------------------------

void PaymentPage::navigatedTo(const QVariant& parameter) {
  Guarded([&] { NavigatedTo(parameter); });
}
void PaymentPage::pageReady() { Start(PageReadyAsync()); }
void PaymentPage::destroyed() { Unsubscribe(); }
void PaymentPage::numberClicked(const QString& digits) {
  Guarded([&] { vm_->AppendToInput(digits.toStdString()); });
}
void PaymentPage::deleteClicked() {
  Guarded([&] { vm_->DeleteInput(); });
}
void PaymentPage::splitOrderSelected(const QString& id) {
  Guarded([&] { vm_->SetSelectedOrderID(id.toStdString()); });
}

}  // namespace velk
