#pragma once
// The order the screen benchmarks measure: a 300-line order of the demo branch (five seats, two
// modifiers a line, combos with a part each, special requests) as the order server's reply, and
// the next reply with one line changed. Loads the demo branch as reference data.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/BranchData.h"
#include "services/CommunicationOrder.h"
#include "standins/OrderBook.h"

namespace velk::bench {

struct BenchOrder {
  std::string original;  // the reply
  std::string advanced;  // the next reply: one line changed, its update time advanced
};

inline BenchOrder BuildOrder() {
  using velk::standins::OrderBook;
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
  BenchOrder built;
  book.Recompute(order);
  book.Stamp(order);
  built.original = book.ToJson(order).dump();
  order.Lines[150].Quantity = 2;
  book.Recompute(order);
  book.Stamp(order);
  built.advanced = book.ToJson(order).dump();
  return built;
}

inline std::shared_ptr<velk::Order> Decode(const std::string& text) {
  return velk::CommunicationOrder::ReadRecord<velk::Order>(text);
}

}  // namespace velk::bench
