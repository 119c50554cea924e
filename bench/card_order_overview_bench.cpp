// The card-order overview on a day of 2,000 card orders from the order-server stand-in on
// loopback. Two figures, each measured beside its reference in the same run:
//  - a search (the request, decoding the reply, the filters, the sort newest first, the one
//    reset of the list model and the roles of the first 30 rows, as the screen reads them)
//    against a bare libcurl GET of the same reply plus its decoding (goal: at most 1.3);
//  - a filter change (no request: filter, sort, reset) against decoding the reply alone (goal:
//    at most 0.25).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RunRecorder.h"
#include "model/Globals.h"
#include "model/StoredValue.h"
#include "model/core/Record.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "standins/OrderServer.h"
#include "views/cardorder/CardOrderOverviewViewModel.h"

namespace {

using CO = velk::CommunicationOrder;
using Rows = std::vector<std::shared_ptr<velk::GiftCardOrderDTO>>;

constexpr const char* PosID = "BENCH-POS";
constexpr int CardOrders = 2000;
std::unique_ptr<velk::standins::OrderServer> server;
std::string listUrl;
std::string reply;

// 2,000 card orders of the four kinds, most paid in cash, some left open and some void.
void Seed() {
  const char* kinds[] = {"gift card", "membership", "certificate", "house account"};
  for (int i = 0; i < CardOrders; ++i) {
    const std::string kind = kinds[i % 4];
    const auto created = CO::CreateCardOrder(kind, std::string("cust-ann"), std::string("Ann Lee"), std::nullopt);
    if (!created) {
      std::fprintf(stderr, "cannot create card order %d\n", i);
      std::exit(1);
    }
    CO::CardOrderPtr order;
    if (kind == "gift card") order = CO::CreateGiftCardDetail(std::to_string(6000111122220000LL + i), velk::Decimal(25), velk::Decimal(10));
    else if (kind == "membership") order = CO::CreateMembershipDetail(velk::Decimal(20), velk::Decimal(15));
    else if (kind == "house account") order = CO::CreateHouseAccountDetail(velk::Decimal(20), velk::Decimal(120), velk::Decimal(500));
    else order = CO::CreateCertificateDetail(1);
    if (order && i % 7 != 0) CO::PayCardOrderCash(order->TotalAmount);
    if (i % 11 == 0) CO::VoidCardInvoice(created->ID, std::string("Ann"), std::string("Mistake"));
    CO::UnlockCardOrder();
  }
}

size_t Append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

Rows Decode(const std::string& text) { return velk::json::Deserialize<Rows>(text); }

// The roles the screen reads of the first rows.
void ReadFirstRows(velk::CardOrderRows& model) {
  const auto roles = model.roleNames();
  const int rows = std::min(30, model.count());
  for (int r = 0; r < rows; ++r)
    for (auto it = roles.begin(); it != roles.end(); ++it) benchmark::DoNotOptimize(model.data(model.index(r), it.key()));
}

void BM_Search(benchmark::State& state) {
  auto* vm = velk::CardOrderOverviewViewModel::GetInstance();
  for (auto _ : state) {
    vm->Search();
    ReadFirstRows(vm->DisplayedOrders());
    if (vm->DisplayedOrders().count() != CardOrders) state.SkipWithError("not every card order listed");
  }
}

void BM_BareGetAndDecode(benchmark::State& state) {
  CURL* h = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, (std::string("pos_id: ") + PosID).c_str());
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, listUrl.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    body.clear();
    if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("request failed");
    auto rows = Decode(body);
    if (int(rows.size()) != CardOrders) state.SkipWithError("not every card order read");
    benchmark::DoNotOptimize(rows);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
}

void BM_FilterChange(benchmark::State& state) {
  auto* vm = velk::CardOrderOverviewViewModel::GetInstance();
  vm->Search();
  bool gift = false;
  for (auto _ : state) {
    gift = !gift;
    vm->FilterOrdersType(gift ? velk::OptString("gift card") : velk::OptString());
    ReadFirstRows(vm->DisplayedOrders());
  }
  vm->FilterOrdersType(std::nullopt);
}

void BM_DecodeReply(benchmark::State& state) {
  for (auto _ : state) {
    auto rows = Decode(reply);
    benchmark::DoNotOptimize(rows);
  }
}

BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareGetAndDecode)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  server = std::make_unique<velk::standins::OrderServer>(velk::standins::BranchCatalog::StubBranchText());
  if (!server->Start()) {
    std::fprintf(stderr, "cannot start the order-server stand-in\n");
    return 1;
  }
  velk::Globals::SetUniqueID(PosID);
  CO::SetNewLocalIP(server->BaseUrl());
  Seed();

  // The range that holds the day: from the first card order to tomorrow.
  auto* vm = velk::CardOrderOverviewViewModel::GetInstance();
  const velk::DateTime start = velk::DateTime::Today().AddDays(-1), end = velk::DateTime::Today().AddDays(2);
  vm->Search(start, end);
  const auto encode = [](const velk::DateTime& t) {
    char* e = curl_easy_escape(nullptr, t.ToString("MM/dd/yyyy HH:mm:ss").c_str(), 0);
    std::string s(e);
    curl_free(e);
    return s;
  };
  listUrl = server->BaseUrl() + "/api/CardOrder/orders?start=" + encode(start) + "&end=" + encode(end);
  reply = CO::GET("api/CardOrder/orders", {{"start", start}, {"end", end}}).value_or("");
  std::printf("reply: %zu bytes, %d card orders, %d shown\n", reply.size(), CardOrders, vm->DisplayedOrders().count());

  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double search = recorder.OneSecondRun("BM_Search");
  const double bare = recorder.OneSecondRun("BM_BareGetAndDecode");
  const double filter = recorder.OneSecondRun("BM_FilterChange");
  const double decode = recorder.OneSecondRun("BM_DecodeReply");
  if (decode > 0)
    std::printf("a filter change (filter, sort, reset, first 30 rows): %.1f us, decoding the reply: %.1f us, ratio %.2f "
                "(goal <= 0.25)\n",
                filter, decode, filter / decode);
  if (bare > 0)
    std::printf("the overview's search of 2,000 card orders: %.1f us, bare GET + decode: %.1f us, ratio %.2f (goal <= 1.3)\n",
                search, bare, search / bare);
  velk::http::CloseIdleConnections();
  server->Stop();
  benchmark::Shutdown();
  return 0;
}
