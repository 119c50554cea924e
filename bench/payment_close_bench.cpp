// Closing a paid order: a cash tap settling a 30-line to-go order on the payment page, up to the
// moment the page asks for its invoice-closed dialog (the overlay's settle wait zero), against
// bare libcurl sending the same five requests that path makes (the cash payment, the kitchen
// send, the card-transaction read, the party read and the pole display), both against the
// order-server and companion stand-ins on loopback in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunRecorder.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogPresenter.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "standins/OrderServer.h"
#include "views/order/OrderTreeView.h"
#include "views/payment/PaymentPage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* PosID = "BENCH-POS";
constexpr int Lines = 30;

std::unique_ptr<velk::standins::OrderServer> server;
std::unique_ptr<velk::standins::CompanionServiceServer> companion;

// Answers the invoice-closed dialog at once and notes when it was asked for.
class StopwatchPresenter : public velk::DialogPresenter {
 public:
  QCoro::Task<velk::DialogAnswer> Present(velk::DialogRequest request) override {
    if (request.Dialog == velk::PaymentPage::InvoiceClosedDialog) shownAt = Clock::now();
    co_return velk::DialogAnswer{};
  }
  std::optional<Clock::time_point> shownAt;
};

// A fresh unpaid to-go order of 30 lines, locked by this terminal; its id.
std::string FreshOrder() {
  server->Unlock(PosID);
  const std::string id = server->CreateOrder(PosID, "to go");
  const int items[] = {1002, 1101, 1301};
  for (int i = 0; i < Lines; ++i) server->AddLine(id, items[i % 3]);
  return id;
}

// The requests of one closing, as the peers received them, to send again bare.
struct Replay {
  struct Request {
    bool companion = false;
    std::string method, target, body;
  };
  std::string orderID;
  std::vector<Request> requests;
};
Replay recorded;

void BM_CashTapToInvoiceClosed(benchmark::State& state) {
  auto presenter = std::make_shared<StopwatchPresenter>();
  auto previous = velk::DialogPresenter::Install(presenter);
  velk::PaymentPage page;
  for (auto _ : state) {
    const std::string id = FreshOrder();
    if (!velk::CommunicationOrder::LockOrder(id)) state.SkipWithError("no lock");
    velk::StateManager::SetCurrentPOSState(velk::POS_STATE::PAYMENT);
    page.NavigatedTo(QVariant());
    const velk::Decimal due = page.viewModel()->AmountDue();
    presenter->shownAt.reset();
    server->ClearRequests();
    companion->ClearRequests();
    const auto start = Clock::now();
    QCoro::waitFor(page.QuickPayAsync(due));
    if (!presenter->shownAt) {
      state.SkipWithError("the invoice-closed dialog was not asked for");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(*presenter->shownAt - start).count());
    if (recorded.requests.empty()) {
      // The requests up to the dialog: the order server's before the dialog's answer led to a
      // new order, and the companion's pole display write (the drawer opens in the background).
      recorded.orderID = id;
      for (const auto& r : server->Requests()) {
        if (r.Path == "/api/Order" && r.Method == "POST") break;
        recorded.requests.push_back({false, r.Method, r.Target, r.Body});
      }
      for (const auto& r : companion->Requests())
        if (r.Path.find("/pole-display/") != std::string::npos) recorded.requests.push_back({true, r.Method, r.Target, r.Body});
    }
  }
  page.NavigatedFrom(QString());
  velk::DialogPresenter::Uninstall(presenter, previous);
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_BareCurlFiveRequests(benchmark::State& state) {
  if (recorded.requests.size() != 5) {
    state.SkipWithError("the closing did not make five requests");
    return;
  }
  CURL* orders = curl_easy_init();
  CURL* peripherals = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, (std::string("pos_id: ") + PosID).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  for (CURL* h : {orders, peripherals}) {
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
  }
  for (auto _ : state) {
    const std::string id = FreshOrder();
    // The same requests for this iteration's order.
    std::vector<Replay::Request> requests = recorded.requests;
    for (auto& r : requests)
      for (auto at = r.target.find(recorded.orderID); at != std::string::npos; at = r.target.find(recorded.orderID))
        r.target.replace(at, recorded.orderID.size(), id);
    const auto start = Clock::now();
    for (const auto& r : requests) {
      CURL* h = r.companion ? peripherals : orders;
      const std::string url = (r.companion ? companion->BaseUrl() : server->BaseUrl()) + r.target;
      curl_easy_setopt(h, CURLOPT_URL, url.c_str());
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      if (r.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
      } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
      }
      long status = 0;
      if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("request failed");
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 400) state.SkipWithError(("refused: " + r.target).c_str());
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(orders);
  curl_easy_cleanup(peripherals);
}

BENCHMARK(BM_CashTapToInvoiceClosed)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_BareCurlFiveRequests)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);

bool StartPeers() {
  const std::string branch = velk::standins::BranchCatalog::DemoBranchText();
  server = std::make_unique<velk::standins::OrderServer>(branch);
  companion = std::make_unique<velk::standins::CompanionServiceServer>();
  if (!server->Start() || !companion->Start()) return false;
  velk::Globals::SetUniqueID(PosID);
  if (!velk::CommunicationOrder::SetNewLocalIP(server->BaseUrl())) return false;
  if (!velk::PeripheralService::SetAddress(companion->BaseUrl())) return false;
  if (!velk::BranchData::Load(branch).Ok) return false;
  // Card receipts, not the automatic sales receipt: the closing reads the order's card
  // transactions.
  velk::BranchData::Current()->PrinterSetting()->AutoSalesReceipt = false;
  auto terminal = std::make_shared<velk::TerminalSetting>();
  terminal->LineDisplayPort = "COM3";
  terminal->LineDisplayCommandSet = "epson";
  velk::Globals::SetTerminalSettings(terminal);
  velk::OrderManager::ConnectOrderClient();
  velk::OrderTreeHooks::Set(velk::OrderTreeView::Shared());
  velk::StateManager::SetStaff(velk::BranchData::GetStaff(1));
  velk::StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (!velk::Globals::CurrentResource()) velk::Globals::SetCurrentResource(velk::ResourceLoader::ForLanguage("en-US"));
  if (!StartPeers()) {
    std::fprintf(stderr, "cannot start the stand-ins\n");
    return 1;
  }
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::printf("requests of one closing: %zu\n", recorded.requests.size());
  for (const auto& r : recorded.requests) std::printf("  %s %s\n", r.method.c_str(), r.target.c_str());
  const auto time = [&](const char* name) {
    const auto it = recorder.perIteration.find(name + std::string("/min_time:1.000/manual_time"));
    return it == recorder.perIteration.end() ? 0.0 : it->second;
  };
  const double ours = time("BM_CashTapToInvoiceClosed"), bare = time("BM_BareCurlFiveRequests");
  velk::StateManager::SetSettleWait(nullptr);
  velk::OrderManager::ResetForTests();
  velk::http::CloseIdleConnections();
  companion->Stop();
  server->Stop();
  if (bare > 0)
    std::printf("cash tap to the invoice-closed dialog: %.1f us, bare libcurl of its five requests: %.1f us, ratio %.2f (goal <= 1.5)\n",
                ours, bare, ours / bare);
  benchmark::Shutdown();
  return 0;
}
