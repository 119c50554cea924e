// One refresh of the online-order board: decoding a 500-order reply of "v2/external-order"
// and handing its nine lists to the board's list models, against decoding the same reply alone.
// The figure is the models' share: (decode + the nine UpdateOrders) - decode, as a ratio to the
// decode (goal: at most 1). Each timed refresh moves one order from the new list to the
// in-progress list and back, as a LAN update after an accept does; the program also counts what
// such a refresh does to the models' rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunRecorder.h"
#include "model/OnlineOrders.h"
#include "model/core/Record.h"
#include "views/online/OnlineOrderCollections.h"

namespace {

using velk::GroupedOriginOrderFilteredCollection;
using velk::OriginOrderFilteredCollection;
using velk::OriginOrdersDTO;

constexpr int Orders = 500;
std::string original;  // the reply
std::string moved;     // the next reply: the first new order is now in progress

std::string Row(int i, const char* status, bool dated) {
  static const char* platforms[] = {"VelkPOS", "UBER_EATS", "POSTMATES", "CATERING"};
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                R"({"ID":"%032x","Platform":"%s","OrderNumber":"W%d","OrderType":"%s","OrderStatus":"%s",)"
                R"("OriginStatus":"%s","ServerName":"Alex","CustomerName":"Customer %d","CustomerPhone":"555-%04d",)"
                R"("RestaurantDelivery":false,"ItemCount":%d,"TotalAmount":%d.%02d,"Created":"2026-12-27T11:%02d:00",)"
                R"("TimeDue":%s})",
                i, platforms[i % 4], 1000 + i, i % 2 ? "delivery" : "pickup", i % 3 ? "paid" : "open", status, i, i,
                1 + i % 5, 10 + i % 40, i % 100, i % 60,
                dated ? (std::string("\"2026-12-") + std::to_string(28 + i % 3) + "T18:" + std::to_string(10 + i % 50) +
                         ":00\"").c_str()
                      : "null");
  return buf;
}

// 500 orders over the nine lists; `moveFirst` puts the first new order in progress.
std::string Reply(bool moveFirst) {
  struct List {
    const char* key;
    const char* status;
    int count;
    bool dated;
  };
  const List lists[] = {{"NewOrders", "new", 100, false},           {"InprogressOrders", "inprogress", 100, false},
                        {"ReadyOrders", "ready", 100, false},        {"ScheduledOrders", "scheduled", 60, true},
                        {"CateringOrders", "catering", 40, true},    {"CompletedOrders", "completed", 40, false},
                        {"RejectedOrders", "rejected", 20, false},   {"MissedOrders", "missed", 20, false},
                        {"VoidOrders", "void", 20, false}};
  std::vector<std::vector<std::string>> rows(std::size(lists));
  int n = 0;
  for (std::size_t l = 0; l < std::size(lists); ++l)
    for (int i = 0; i < lists[l].count; ++i) rows[l].push_back(Row(n++, lists[l].status, lists[l].dated));
  if (moveFirst) {
    rows[1].insert(rows[1].begin(), rows[0].front());
    rows[0].erase(rows[0].begin());
  }
  std::string text = "{";
  for (std::size_t l = 0; l < std::size(lists); ++l) {
    if (l) text += ',';
    text += std::string("\"") + lists[l].key + "\":[";
    for (std::size_t i = 0; i < rows[l].size(); ++i) text += (i ? "," : "") + rows[l][i];
    text += "]";
  }
  return text + "}";
}

// The board's nine list models.
struct Board {
  OriginOrderFilteredCollection fresh, cooking, ready;
  GroupedOriginOrderFilteredCollection scheduled, catering;
  OriginOrderFilteredCollection completed, rejected, missed, voided;

  std::vector<OriginOrderFilteredCollection*> All() {
    return {&fresh, &cooking, &ready, &scheduled, &catering, &completed, &rejected, &missed, &voided};
  }
  void Update(OriginOrdersDTO& r) {
    const velk::OptString none;
    fresh.UpdateOrders(std::move(r.NewOrders), none, none, none);
    cooking.UpdateOrders(std::move(r.InprogressOrders), none, none, none);
    ready.UpdateOrders(std::move(r.ReadyOrders), none, none, none);
    scheduled.UpdateOrders(std::move(r.ScheduledOrders), none, none, none);
    catering.UpdateOrders(std::move(r.CateringOrders), none, none, none);
    completed.UpdateOrders(std::move(r.CompletedOrders), none, none, none);
    rejected.UpdateOrders(std::move(r.RejectedOrders), none, none, none);
    missed.UpdateOrders(std::move(r.MissedOrders), none, none, none);
    voided.UpdateOrders(std::move(r.VoidOrders), none, none, none);
  }
};

std::shared_ptr<OriginOrdersDTO> Decode(const std::string& text) {
  return velk::json::Deserialize<std::shared_ptr<OriginOrdersDTO>>(text);
}

void BM_DecodeReply(benchmark::State& state) {
  bool flip = false;
  for (auto _ : state) {
    auto reply = Decode(flip ? moved : original);
    benchmark::DoNotOptimize(reply);
    flip = !flip;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(original.size()));
}

void BM_DecodeAndUpdateModels(benchmark::State& state) {
  Board board;
  auto first = Decode(original);
  board.Update(*first);
  bool flip = true;
  for (auto _ : state) {
    auto reply = Decode(flip ? moved : original);
    board.Update(*reply);
    benchmark::DoNotOptimize(board.fresh.count());
    flip = !flip;
  }
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_DecodeAndUpdateModels)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  original = Reply(false);
  moved = Reply(true);
  std::printf("reply: %zu bytes, %d orders\n", original.size(), Orders);

  // What one refresh with one order moved does to the models' rows.
  {
    Board board;
    auto first = Decode(original);
    board.Update(*first);
    for (auto* list : board.All()) list->ResetEdits();
    auto next = Decode(moved);
    board.Update(*next);
    int resets = 0, touched = 0;
    for (auto* list : board.All()) {
      resets += list->Edits().Resets;
      touched += list->Edits().Touched();
    }
    std::printf("one order moved from new to in progress: model resets %d, rows touched %d (new list: %d removed, "
                "in-progress list: %d inserted)\n",
                resets, touched, board.fresh.Edits().Removed, board.cooking.Edits().Inserted);
  }

  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double decode = recorder.OneSecondRun("BM_DecodeReply");
  const double both = recorder.OneSecondRun("BM_DecodeAndUpdateModels");
  if (decode > 0)
    std::printf("the nine UpdateOrders of a 500-order refresh: %.1f us, decoding the reply: %.1f us, ratio %.2f "
                "(goal <= 1.0)\n",
                both - decode, decode, (both - decode) / decode);
  benchmark::Shutdown();
  return 0;
}
