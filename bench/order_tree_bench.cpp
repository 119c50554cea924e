// The order tree of a 300-line order of the demo branch (five seats, two modifiers a line,
// combos with a part each, special requests): decoding the order-server reply into an Order,
// against rebuilding the tree from it with its list model attached (ReloadOrder) and patching
// the tree from a fresh decode in which one line changed (UpdateOrder), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "data/BranchData.h"
#include "services/CommunicationOrder.h"
#include "standins/OrderBook.h"
#include "views/order/OrderTreeModel.h"
#include "views/order/OrderTreeView.h"
#include "RunRecorder.h"

namespace {

using velk::standins::OrderBook;

std::string original;  // the reply
std::string advanced;  // the next reply: one line changed, its update time advanced
int rows = 0;

void BuildOrder() {
  const std::string branch = velk::standins::BranchCatalog::DemoBranchText();
  if (!velk::BranchData::Load(branch).Ok) {
    std::fprintf(stderr, "the demo branch does not load\n");
    std::exit(1);
  }
  OrderBook book{velk::standins::BranchCatalog(branch)};
  auto& order = book.Create("BENCH-POS", std::string("stay"), std::string("Ann"));
  order.Guests = 4;
  order.BySeat = true;
  const int items[] = {1101, 1001, 1003, 1004, 1005};
  for (int i = 0; i < 300; ++i) {
    const bool combo = i % 10 == 0;
    auto& line = book.AddLine(order, combo ? 2 : 1, combo ? 1601 : items[i % 5], 0, i % 5, std::string("Ann"));
    if (combo) {
      auto& part = book.AddComboItem(line, std::string("cs-1601-1"), 1101, 0);
      book.ToggleModifier(part, 101);
    } else {
      book.ToggleModifier(line, 101);
      book.ToggleModifier(line, 102);
    }
    if (i % 3 == 0) line.Requests.push_back({book.NewID(), 201, std::string("no"), 1, 0});
  }
  book.Recompute(order);
  book.Stamp(order);
  original = book.ToJson(order).dump();
  order.Lines[150].Quantity = 2;
  book.Recompute(order);
  book.Stamp(order);
  advanced = book.ToJson(order).dump();
}

std::shared_ptr<velk::Order> Decode(const std::string& text) {
  return velk::CommunicationOrder::ReadRecord<velk::Order>(text);
}

void BM_DecodeReply(benchmark::State& state) {
  for (auto _ : state) {
    auto order = Decode(original);
    benchmark::DoNotOptimize(order);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(original.size()));
}

void BM_ReloadOrder(benchmark::State& state) {
  velk::OrderTreeView tree;
  velk::OrderTreeModel model(&tree);
  const auto order = Decode(original);
  for (auto _ : state) {
    tree.ReloadOrder(order);
    benchmark::DoNotOptimize(model.rowCount());
  }
  rows = tree.Count();
}

void BM_UpdateOrder(benchmark::State& state) {
  velk::OrderTreeView tree;
  velk::OrderTreeModel model(&tree);
  const auto before = Decode(original);
  for (auto _ : state) {
    state.PauseTiming();
    tree.ReloadOrder(before);
    auto fresh = Decode(advanced);
    state.ResumeTiming();
    tree.UpdateOrder(fresh);
    benchmark::DoNotOptimize(model.rowCount());
  }
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ReloadOrder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_UpdateOrder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BuildOrder();
  std::printf("reply: %zu bytes, 300 lines\n", original.size());
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto time = [&](const char* name) {
    const auto it = recorder.perIteration.find(std::string(name) + "/min_time:1.000");
    return it == recorder.perIteration.end() ? 0.0 : it->second;
  };
  const double decode = time("BM_DecodeReply"), reload = time("BM_ReloadOrder"), update = time("BM_UpdateOrder");
  if (decode > 0) {
    std::printf("rows: %d\n", rows);
    std::printf("ReloadOrder with its list model: %.1f us, decoding the reply: %.1f us, ratio %.2f (goal <= 1.0)\n",
                reload, decode, reload / decode);
    std::printf("UpdateOrder of a fresh decode with one line changed: %.1f us, decoding the reply: %.1f us, "
                "ratio %.2f (goal <= 1.0)\n",
                update, decode, update / decode);
  }
  benchmark::Shutdown();
  return 0;
}
