// The even split preview of a 300-line order of the demo branch in 10 checks (every seat of
// every check with every line at one tenth, with the checks' list models attached), against
// decoding the order-server reply of that order, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchOrder.h"
#include "RunRecorder.h"
#include "shell/core/OrderManager.h"
#include "views/split/SplitCheckViewModel.h"

namespace {

std::string original;
std::size_t entries = 0;

void BM_DecodeReply(benchmark::State& state) {
  for (auto _ : state) {
    auto order = velk::bench::Decode(original);
    benchmark::DoNotOptimize(order);
  }
}

void BM_EvenPreview(benchmark::State& state) {
  velk::OrderManager::SetCurrentOrder(velk::bench::Decode(original));
  auto* vm = velk::SplitCheckViewModel::GetInstance();
  for (auto _ : state) {
    vm->DoSplitEvenly(10);
    benchmark::DoNotOptimize(vm->ChecksModel().rowCount());
  }
  entries = 0;
  for (const auto& check : vm->SplitChecks)
    for (const auto& section : check->SectionList) entries += section->DetailsList.size();
  vm->ClearChecks();
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_EvenPreview)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  original = velk::bench::BuildOrder().original;
  std::printf("reply: %zu bytes, 300 lines\n", original.size());
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto time = [&](const char* name) { return recorder.OneSecondRun(name); };
  const double decode = time("BM_DecodeReply"), preview = time("BM_EvenPreview");
  if (decode > 0) {
    std::printf("entries: %zu\n", entries);
    std::printf("even preview of 10 checks: %.1f us, decoding the reply: %.1f us, ratio %.2f (goal <= 1.0)\n", preview,
                decode, preview / decode);
  }
  benchmark::Shutdown();
  return 0;
}
