// One order-server call that returns a 100-line order: through CommunicationOrder and the
// record reader, against a bare libcurl request of the same reply followed by
// nlohmann::json::parse, both from the same stand-in on loopback in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "standins/OrderServer.h"
#include "RunRecorder.h"

namespace {

// The order is created under this id, the client is given it, and the bare request sends it as its
// pos_id header. All three must agree for both benchmarks to ask for the same order.
constexpr const char* PosID = "BENCH-POS";
std::unique_ptr<velk::standins::OrderServer> server;
std::size_t replyBytes = 0;

void StartServer() {
  server = std::make_unique<velk::standins::OrderServer>(velk::standins::BranchCatalog::StubBranchText());
  if (!server->Start()) {
    std::fprintf(stderr, "cannot start the order-server stand-in\n");
    std::exit(1);
  }
  const std::string order = server->CreateOrder(PosID, "stay");
  const int items[] = {1, 2, 3, 4};
  // Items and the last argument cycle separately: i = 5 adds items[1], which is 2, with 1 + 5 % 3
  // = 3. The count of 100 is checked again in the client benchmark, so change both together.
  for (int i = 0; i < 100; ++i) server->AddLine(order, items[i % 4], 1 + i % 3);
  // Measured after the last line is added, so the throughput figures use the size of the full
  // order.
  replyBytes = server->OrderText(order)->size();
  velk::Globals::SetUniqueID(PosID);
  velk::CommunicationOrder::SetNewLocalIP(server->BaseUrl());
}

void BM_CommunicationOrderGetOrder(benchmark::State& state) {
  for (auto _ : state) {
    auto order = velk::CommunicationOrder::GetOrder();
    if (!order || order->GetDetailCount() != 100) state.SkipWithError("no 100-line order");
    benchmark::DoNotOptimize(order);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(replyBytes));
}

// libcurl may deliver one reply in several pieces, so each is appended. Returning a number other
// than the bytes received would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One handle serves all iterations, which lets libcurl reuse its connection instead of opening one
// per request.
void BM_BareCurlAndJsonParse(benchmark::State& state) {
  CURL* h = curl_easy_init();
  const std::string url = server->BaseUrl() + "/api/Order";
  // libcurl copies the string into the list, so the temporary may go. The list itself is not
  // copied by the handle and must outlive the last request.
  curl_slist* headers = curl_slist_append(nullptr, (std::string("pos_id: ") + PosID).c_str());
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    // The handle keeps writing to this same string. Without the clear, a second reply would follow
    // the first and the parse would fail.
    body.clear();
    long status = 0;
    if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("request failed");
    // A completed transfer counts as CURLE_OK even with an HTTP error status, so the status is
    // checked separately.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) state.SkipWithError("no order");
    auto json = nlohmann::json::parse(body);
    benchmark::DoNotOptimize(json);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(replyBytes));
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
}

// The minimum time becomes part of the recorded name, as in "/min_time:2.000". Main looks the
// results up by that full name, so a change here must be made there too.
BENCHMARK(BM_CommunicationOrderGetOrder)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareCurlAndJsonParse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Global setup comes before the server starts and before any handle is made, as libcurl expects
  // it ahead of other threads using the library.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  StartServer();
  std::printf("reply: %zu bytes, 100 lines\n", replyBytes);
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto ours = recorder.perIteration.find("BM_CommunicationOrderGetOrder/min_time:2.000");
  const auto bare = recorder.perIteration.find("BM_BareCurlAndJsonParse/min_time:2.000");
  // Both lookups must succeed before either is dereferenced, and the divisor must be positive. For
  // example, 1300 us against 1000 us prints 1.30x.
  if (ours != recorder.perIteration.end() && bare != recorder.perIteration.end() && bare->second > 0) {
    std::printf("CommunicationOrder.GetOrder: %.1f us, bare libcurl + nlohmann::json::parse: %.1f us, ratio %.2fx (goal <= 1.30x)\n",
                ours->second, bare->second, ours->second / bare->second);
  }
  velk::http::CloseIdleConnections();
  server->Stop();
  benchmark::Shutdown();
  return 0;
}
