/*
 * Forwards the order manager's peer calls to the order-server, payment and printer clients.
 * ClientPeers has no data of its own, so what it does depends only on those clients; errors they
 * throw reach OrderManager unchanged.
 */
#include "shell/core/OrderManagerPeers.h"

#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/CommunicationPrinter.h"

namespace velk {
namespace {

class ClientPeers final : public IOrderManagerPeers {
 public:
  void ShowCloverWelcome() override { CommunicationPrinter::ShowCloverWelcome(); }
  void WriteCloverDisplay(const std::shared_ptr<Order>& order) override { CommunicationPrinter::WriteCloverDisplay(order); }
  std::vector<std::shared_ptr<CreditTransactionNew>> GetCreditTransactions(const OptString& orderID) override {
    return CommunicationOrder::GetCreditTransactions(orderID);
  }
  std::shared_ptr<CreditTransactionNew> VoidTransaction(const OptString& posReferenceNumber) override {
    return CommunicationOrder::VoidTransaction(posReferenceNumber);
  }
  std::shared_ptr<CreditTransactionNew> ReturnTransaction(const CreditTransactionNew& transaction) override {
    return CommunicationOrder::ReturnTransaction(transaction);
  }
  bool VoidCC(const CreditTransactionNew& transaction) override { return CommunicationPayment::VoidCC(transaction); }
  QCoro::Task<std::shared_ptr<TransactionResponse>> ReturnCCAsync(const CreditTransactionNew& transaction) override {
    // Not a coroutine itself: it hands back the client's task, so the reference goes on as it came
    // and no copy is made here.
    return CommunicationPayment::ReturnCCAsync(transaction);
  }
  void Print(const CreditTransactionNew& transaction, const Decimal& subtotal, const Decimal& tax,
             bool overridePrint) override {
    // The client takes a shared pointer while the caller only lends a reference, so a copy is made
    // that can outlive this call.
    CommunicationPrinter::Print(std::make_shared<CreditTransactionNew>(transaction), subtotal, tax, overridePrint);
  }
};

}  // namespace

std::shared_ptr<IOrderManagerPeers> MakeClientOrderManagerPeers() { return std::make_shared<ClientPeers>(); }

}  // namespace velk
