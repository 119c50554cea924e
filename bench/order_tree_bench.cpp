// The order tree of a 300-line order of the demo branch (five seats, two modifiers a line,
// combos with a part each, special requests): decoding the order-server reply into an Order,
// against rebuilding the tree from it with its list model attached (ReloadOrder) and patching
// the tree from a fresh decode in which one line changed (UpdateOrder), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchOrder.h"
#include "views/order/OrderTreeModel.h"
#include "views/order/OrderTreeView.h"
#include "RunRecorder.h"

namespace {

std::string original;  // the reply
std::string advanced;  // the next reply: one line changed, its update time advanced
int rows = 0;

using velk::bench::Decode;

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
  const auto built = velk::bench::BuildOrder();
  original = built.original;
  advanced = built.advanced;
  std::printf("reply: %zu bytes, 300 lines\n", original.size());
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto time = [&](const char* name) { return recorder.OneSecondRun(name); };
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
