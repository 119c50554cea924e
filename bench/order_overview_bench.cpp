// The orders overview over a day of 3,000 orders: decoding the order server's reply of
// "api/Order/date", against the refill that follows it (the sort by order number as text, the
// status and type filters, the first two slices of 50 rows into the list model), and against
// paging through the rest to the last row as the list view asks for more. Each figure is a
// ratio to the decode (goal: at most 0.5 each). The sort keys are built once per order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunRecorder.h"
#include "model/OnlineOrders.h"
#include "model/core/Record.h"
#include "views/overview/IncrementalLoadingOrderCollection.h"

namespace {

using velk::IncrementalLoadingOrderCollection;
using List = IncrementalLoadingOrderCollection::List;

constexpr int Orders = 3000;
std::string reply;

// One order as the stand-in writes an order list's row: every tenth a check of a split group,
// every seventh from online ordering.
std::string Row(int i) {
  static const char* types[] = {"stay", "to go", "pickup", "delivery"};
  static const char* statuses[] = {"paid", "open", "paid", "void", "paid", "combined"};
  const bool split = i % 10 == 9;
  const bool online = i % 7 == 3;
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                R"({"ID":"%032x","OrderGroupID":"%s","OrderGroupParent":"%s","OrderStatus":"%s","OrderType":"%s",)"
                R"("SequenceNumber":%d,"OrderGroupSequenceNumber":%d,"OrderNumber":"%d",)"
                R"("CreatedTimeForDisplay":"2026-12-27T%02d:%02d:%02d","ServerName":"Alex","CustomerName":"Customer %d",)"
                R"("CustomerPhone":"555-%04d","CustomerAddress":"","TotalAmount":%d.%02d,"PaidAmount":%d.%02d,)"
                R"("TableName":"%s","Origin":"%s","OriginPlatform":"%s"})",
                i, split ? "g1" : "", split ? std::to_string(i - 1).c_str() : "", statuses[i % 6], types[i % 4], i + 1,
                split ? 2 : 0, i + 1, 8 + i / 250, (i / 4) % 60, i % 60, i, i % 10000, 10 + i % 90, i % 100, 10 + i % 90,
                i % 100, i % 4 == 0 ? "T12" : "", online ? "Online Order" : "", online ? "UBER_EATS" : "");
  return buf;
}

List Decode() { return velk::json::Deserialize<List>(reply); }

void BM_DecodeReply(benchmark::State& state) {
  for (auto _ : state) {
    auto orders = Decode();
    benchmark::DoNotOptimize(orders);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}

// The refill as a status and a type filter are chosen: sort, filter, the first 100 rows.
void BM_Refill(benchmark::State& state) {
  const List decoded = Decode();
  IncrementalLoadingOrderCollection list;
  list.FilterStatus = "paid";
  list.FilterType = "to go";
  for (auto _ : state) {
    list.Refill(decoded);
    list.LoadMoreItemsAsync(IncrementalLoadingOrderCollection::PageSize);
    benchmark::DoNotOptimize(list.count());
  }
}

// An unfiltered refill, and the same followed by paging to the last row 50 rows at a time: the
// paging is the difference.
void BM_RefillAll(benchmark::State& state) {
  const List decoded = Decode();
  IncrementalLoadingOrderCollection list;
  for (auto _ : state) {
    list.Refill(decoded);
    benchmark::DoNotOptimize(list.count());
  }
}

void BM_RefillAllAndPage(benchmark::State& state) {
  const List decoded = Decode();
  IncrementalLoadingOrderCollection list;
  for (auto _ : state) {
    list.Refill(decoded);
    while (list.HasMoreItems()) list.LoadMoreItemsAsync(IncrementalLoadingOrderCollection::PageSize);
    benchmark::DoNotOptimize(list.count());
  }
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Refill)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RefillAll)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RefillAllAndPage)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  reply = "[";
  for (int i = 0; i < Orders; ++i) reply += (i ? "," : "") + Row(i);
  reply += "]";
  std::printf("reply: %zu bytes, %d orders\n", reply.size(), Orders);
  {
    IncrementalLoadingOrderCollection list;
    list.Refill(Decode());
    int pages = 0;
    while (list.HasMoreItems()) pages += list.LoadMoreItemsAsync(IncrementalLoadingOrderCollection::PageSize) > 0;
    std::printf("rows after paging: %d (%d further slices)\n", list.count(), pages);
  }

  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double decode = recorder.OneSecondRun("BM_DecodeReply");
  const double refill = recorder.OneSecondRun("BM_Refill");
  const double paging = recorder.OneSecondRun("BM_RefillAllAndPage") - recorder.OneSecondRun("BM_RefillAll");
  if (decode > 0) {
    std::printf("refill of a 3000-order day (sort, filters, 100 rows): %.1f us, decoding the reply: %.1f us, ratio %.2f "
                "(goal <= 0.5)\n",
                refill, decode, refill / decode);
    std::printf("paging a 3000-order day to the last row: %.1f us, decoding the reply: %.1f us, ratio %.2f "
                "(goal <= 0.5)\n",
                paging, decode, paging / decode);
  }
  benchmark::Shutdown();
  return 0;
}
