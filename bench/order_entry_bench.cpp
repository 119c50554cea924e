// A menu-item tap on the order page with a 100-line order of the demo branch, against the bare
// round trip of the same request, in the same run. The tap is the page's handler: the order
// check, the request to the order-server stand-in, the decode of the reply, the tree's update
// and the list model's notifications (the busy overlay's settle wait is zero). The bare round
// trip sends the recorded request with libcurl and decodes the reply. Every iteration starts
// from a fresh 100-line order, made while the timer is paused.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoroTask>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/Staff.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/OrderServer.h"
#include "views/order/OrderPage.h"
#include "views/order/OrderTreeView.h"
#include "RunRecorder.h"

namespace {

constexpr const char* PosID = "BENCH-POS";
constexpr int TappedItem = 1002;  // a plain item: no prompt
std::unique_ptr<velk::standins::OrderServer> server;
std::unique_ptr<velk::OrderPage> page;
velk::standins::RecordedRequest tap;  // the request a tap sends
std::size_t replyLines = 0;

// A fresh 100-line order, current on this terminal and shown by the tree.
void FreshOrder() {
  const std::string order = server->CreateOrder(PosID, "stay");
  const int items[] = {1002, 1301, 1302, 1403};
  for (int i = 0; i < 100; ++i) server->AddLine(order, items[i % 4], 1 + i % 3);
  if (!velk::CommunicationOrder::LockOrder(order)) {
    std::fprintf(stderr, "the order cannot be locked\n");
    std::exit(1);
  }
}

void Start() {
  const std::string branch = velk::standins::BranchCatalog::DemoBranchText();
  if (!velk::BranchData::Load(branch).Ok) {
    std::fprintf(stderr, "the demo branch does not load\n");
    std::exit(1);
  }
  server = std::make_unique<velk::standins::OrderServer>(branch);
  if (!server->Start()) {
    std::fprintf(stderr, "cannot start the order-server stand-in\n");
    std::exit(1);
  }
  velk::OrderManager::ConnectOrderClient();
  velk::Globals::SetUniqueID(PosID);
  velk::CommunicationOrder::SetNewLocalIP(server->BaseUrl());
  velk::OrderTreeHooks::Set(velk::OrderTreeView::Shared());
  velk::StateManager::SetStaff(std::make_shared<velk::Staff>(std::string("Ann")));
  velk::StateManager::SetCurrentPOSState(velk::POS_STATE::ORDER);
  velk::StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  page = std::make_unique<velk::OrderPage>();
  FreshOrder();
  page->NavigatedTo(QVariant());
  // One tap, to record the request it sends.
  server->ClearRequests();
  QCoro::waitFor(page->MenuItemAsync(std::to_string(TappedItem)));
  for (const auto& r : server->Requests())
    if (r.Method == "POST") tap = r;
  if (tap.Method.empty()) {
    std::fprintf(stderr, "the tap sent nothing\n");
    std::exit(1);
  }
  replyLines = velk::OrderManager::CurrentOrder()->GetAllDetails().size();
}

void BM_MenuItemTap(benchmark::State& state) {
  const std::string tag = std::to_string(TappedItem);
  for (auto _ : state) {
    state.PauseTiming();
    FreshOrder();
    state.ResumeTiming();
    QCoro::waitFor(page->MenuItemAsync(tag));
    if (velk::OrderManager::CurrentOrder()->GetAllDetails().size() != 101) state.SkipWithError("no line added");
  }
}

size_t Append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_BareRoundTrip(benchmark::State& state) {
  CURL* h = curl_easy_init();
  const std::string url = server->BaseUrl() + tap.Target;
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : tap.Headers) {
    if (name == "pos_id" || name == "Content-Type" || name == "content-type")
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, tap.Body.c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(tap.Body.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    state.PauseTiming();
    FreshOrder();
    body.clear();
    state.ResumeTiming();
    long status = 0;
    if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("request failed");
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) state.SkipWithError("refused");
    auto order = velk::CommunicationOrder::ReadRecord<velk::Order>(body);
    if (!order || order->GetAllDetails().size() != 101) state.SkipWithError("no line added");
    benchmark::DoNotOptimize(order);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
}

BENCHMARK(BM_MenuItemTap)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_BareRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  // Telemetry and local files go to a folder of this run.
  const auto folder = std::filesystem::temp_directory_path() / ("order_entry_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("VELKPOS_DATA_DIR", folder.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Start();
  std::printf("order: %zu lines after a tap; request: %s %s\n", replyLines, tap.Method.c_str(), tap.Path.c_str());
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto time = [&](const char* name) {
    const auto it = recorder.perIteration.find(std::string(name) + "/iterations:200");
    return it == recorder.perIteration.end() ? 0.0 : it->second;
  };
  const double ours = time("BM_MenuItemTap"), bare = time("BM_BareRoundTrip");
  page.reset();
  velk::http::CloseIdleConnections();
  server->Stop();
  std::filesystem::remove_all(folder);
  if (ours > 0 && bare > 0) {
    std::printf("Menu-item tap on a 100-line order: %.1f us, bare libcurl round trip + decode: %.1f us, "
                "ratio %.2f (goal <= 1.3)\n",
                ours, bare, ours / bare);
  }
  benchmark::Shutdown();
  return 0;
}
