// The card transactions page with 2,000 transactions: one load (decoding the order server's reply,
// the staff restriction, the invoice order and the list model's reset), then the search "12" and
// the summary's totals, against decoding the same reply alone. The figure is (load + search +
// totals) as a ratio to the decode (goal: at most 1.5); the whole tap must stay under 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RunRecorder.h"
#include "data/BranchData.h"
#include "model/CreditTransactions.h"
#include "model/Staff.h"
#include "model/core/Record.h"
#include "shell/core/StateManager.h"
#include "views/transactions/CreditTransactionViewModel.h"

namespace {

using velk::CreditTransactionNew;
using velk::CreditTransactionViewModel;
using List = std::vector<std::shared_ptr<CreditTransactionNew>>;

constexpr int Transactions = 2000;
std::string reply;

std::string Reply() {
  static const char* servers[] = {"Alex", "Sam", "Jordan", "Riley"};
  static const char* cards[] = {"VISA", "MASTERCARD", "AMEX", "DISCOVER", "EBT"};
  std::string s = "[";
  char buf[1024];
  for (int i = 0; i < Transactions; ++i) {
    std::snprintf(buf, sizeof buf,
                  R"(%s{"POSReferenceNumber":"%032x","OrderID":"o%031d","InvoiceNumber":"%d","ServerName":"%s",)"
                  R"("SaleAmount":%d.%02d,"TipAmount":%d.00,"TotalAmount":%d.%02d,"AuthCode":"AP%06d",)"
                  R"("RefNum":"T%06d","CardNum":"************%04d","CardType":"%s","ExpDate":"12%02d",)"
                  R"("TransactionType":"SALE","Status":"%s","IsBatchClosed":false,"IsReturned":false,)"
                  R"("TransactionTime":"2026-12-27T%02d:%02d:00","TerminalIP":"10.0.0.%d","TerminalPort":"10009",)"
                  R"("CreditTerminalType":"pax"})",
                  i ? "," : "", i, i, 1000 + (i * 7919) % Transactions, servers[i % 4], 5 + i % 90, i % 100, i % 7,
                  5 + i % 90 + i % 7, i % 100, i, i, i % 10000, cards[i % 5], 26 + i % 5,
                  i % 9 ? "Approved" : "Pending Adjust", 10 + i % 12, i % 60, 7 + i % 3);
    s += buf;
  }
  return s + "]";
}

List Decode() { return velk::json::Deserialize<List>(reply); }

void BM_DecodeReply(benchmark::State& state) {
  for (auto _ : state) {
    auto list = Decode();
    benchmark::DoNotOptimize(list);
  }
}

// One tap's work on the view model: the load, the search and the totals.
void Tap(CreditTransactionViewModel* vm) {
  vm->Publish(Decode());
  vm->SetInvoiceSearch("12");
  auto details = CreditTransactionViewModel::Details(vm->AllTransactions());
  benchmark::DoNotOptimize(details);
}

void BM_LoadSearchAndTotals(benchmark::State& state) {
  auto* vm = CreditTransactionViewModel::GetInstance();
  for (auto _ : state) Tap(vm);
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadSearchAndTotals)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  reply = Reply();
  // A member without ViewAllTransactions: the restriction keeps a quarter of the rows.
  auto staff = std::make_shared<velk::Staff>();
  staff->NickName = std::string("Alex");
  velk::StateManager::SetStaff(staff);
  auto* vm = CreditTransactionViewModel::GetInstance();
  std::printf("reply: %zu bytes, %d transactions\n", reply.size(), Transactions);
  {
    const auto start = std::chrono::steady_clock::now();
    Tap(vm);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("one tap: %.1f ms (goal < 100 ms), %zu rows kept, %d shown for \"12\"\n", ms,
                vm->AllTransactions().size(), vm->Model()->count());
  }
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double decode = recorder.OneSecondRun("BM_DecodeReply");
  const double tap = recorder.OneSecondRun("BM_LoadSearchAndTotals");
  if (decode > 0)
    std::printf("load, search and totals of 2,000 card transactions: %.2f ms, decoding the reply: %.2f ms, ratio %.2f "
                "(goal <= 1.5)\n",
                tap, decode, tap / decode);
  benchmark::Shutdown();
  return 0;
}
