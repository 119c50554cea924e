// Reading 10,000 records shaped like order lines from text, against nlohmann::json::parse of
// the same text. Prints both times and the ratio (goal: at most 1.2).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <string>

#include "model/core/Record.h"

using namespace velk;

namespace {

// Two of these sit in each generated line, so the timed read also covers nested records held
// through shared_ptr, not just flat fields.
struct BenchModifier {
  OptString ID;
  int ModifierItemID = 0;
  OptString Name;
  Decimal Price;
  int Quantity = 1;
  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &BenchModifier::ID);
    m.Field("ModifierItemID", &BenchModifier::ModifierItemID);
    m.Field("Name", &BenchModifier::Name);
    m.Field("Price", &BenchModifier::Price);
    m.Field("Quantity", &BenchModifier::Quantity);
  }
};

// Its 31 fields cover the value kinds of the text: optional text, integers, decimals, flags, dates
// and one nested list. A field added here needs its own m.Field call below and its key in the text
// of Text(), or the two sides stop matching.
struct BenchLine {
  OptString ID, OrderID, Name, SecondName, SendStatus, OrderType, Note, CreatedBy, ModifiedBy, VoidReason;
  int MenuItemID = 0, MenuCategoryID = 0, SeatNum = 0, Quantity = 0, VariantID = 0, OrderIndex = 0, PrintCount = 0;
  Decimal Price, UnitPrice, Amount, DiscountAmount, TaxAmount, SurchargeAmount, Weight;
  bool IsVoid = false, IsTaxExempt = false, IsSent = false, IsWeighted = false;
  DateTime CreatedDate, ModifiedDate;
  std::vector<std::shared_ptr<BenchModifier>> Modifiers;

  // The keys are listed in the same order as they appear in the generated text.
  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &BenchLine::ID);
    m.Field("OrderID", &BenchLine::OrderID);
    m.Field("Name", &BenchLine::Name);
    m.Field("SecondName", &BenchLine::SecondName);
    m.Field("SendStatus", &BenchLine::SendStatus);
    m.Field("OrderType", &BenchLine::OrderType);
    m.Field("Note", &BenchLine::Note);
    m.Field("CreatedBy", &BenchLine::CreatedBy);
    m.Field("ModifiedBy", &BenchLine::ModifiedBy);
    m.Field("VoidReason", &BenchLine::VoidReason);
    m.Field("MenuItemID", &BenchLine::MenuItemID);
    m.Field("MenuCategoryID", &BenchLine::MenuCategoryID);
    m.Field("SeatNum", &BenchLine::SeatNum);
    m.Field("Quantity", &BenchLine::Quantity);
    m.Field("VariantID", &BenchLine::VariantID);
    m.Field("OrderIndex", &BenchLine::OrderIndex);
    m.Field("PrintCount", &BenchLine::PrintCount);
    m.Field("Price", &BenchLine::Price);
    m.Field("UnitPrice", &BenchLine::UnitPrice);
    m.Field("Amount", &BenchLine::Amount);
    m.Field("DiscountAmount", &BenchLine::DiscountAmount);
    m.Field("TaxAmount", &BenchLine::TaxAmount);
    m.Field("SurchargeAmount", &BenchLine::SurchargeAmount);
    m.Field("Weight", &BenchLine::Weight);
    m.Field("IsVoid", &BenchLine::IsVoid);
    m.Field("IsTaxExempt", &BenchLine::IsTaxExempt);
    m.Field("IsSent", &BenchLine::IsSent);
    m.Field("IsWeighted", &BenchLine::IsWeighted);
    m.Field("CreatedDate", &BenchLine::CreatedDate);
    m.Field("ModifiedDate", &BenchLine::ModifiedDate);
    m.Field("Modifiers", &BenchLine::Modifiers);
  }
};

// The text is built on the first call and then kept. The benchmarks fetch it before their loops,
// so building it is not part of the measured time, and both readers get the very same bytes.
const std::string& Text() {
  static const std::string text = [] {
    std::string s = "[";
    for (int i = 0; i < 10000; ++i) {
      if (i) s += ',';
      // One record takes fewer than 1,000 characters. snprintf would cut a longer one at 2047 and
      // leave broken JSON, so the buffer has to grow with the format.
      char buf[2048];
      std::snprintf(buf, sizeof buf,
                    R"({"ID":"%032x","OrderID":"5f2c9a0b7d3e4f61a8b9c0d1e2f3a4b5","Name":"Kung Pao Chicken %d",)"
                    R"("SecondName":"\u5bab\u4fdd\u96de\u4e01","SendStatus":"sent","OrderType":"stay","Note":null,)"
                    R"("CreatedBy":"Amy","ModifiedBy":"Amy","VoidReason":null,"MenuItemID":%d,"MenuCategoryID":12,)"
                    R"("SeatNum":%d,"Quantity":2,"VariantID":0,"OrderIndex":%d,"PrintCount":1,"Price":12.50,)"
                    R"("UnitPrice":12.50,"Amount":25.00,"DiscountAmount":0.00,"TaxAmount":2.06,)"
                    R"("SurchargeAmount":0,"Weight":0.000,"IsVoid":false,"IsTaxExempt":false,"IsSent":true,)"
                    R"("IsWeighted":false,"CreatedDate":"2024-05-01T13:05:00.1234567",)"
                    R"("ModifiedDate":"2024-05-01T13:07:12","Modifiers":[{"ID":"m%d","ModifierItemID":301,)"
                    R"("Name":"Extra spicy","Price":0.50,"Quantity":1},{"ID":"n%d","ModifierItemID":305,)"
                    R"("Name":"No peanuts","Price":0,"Quantity":1}]})",
                    i, i, 1000 + i, i % 6, i, i, i);
      s += buf;
    }
    s += "]";
    return s;
  }();
  return text;
}

void BM_RecordReader(benchmark::State& state) {
  const auto& text = Text();
  for (auto _ : state) {
    // The records are freed at the end of each pass, inside the timed loop, as the document is in
    // BM_NlohmannParse.
    auto lines = json::Deserialize<std::vector<std::shared_ptr<BenchLine>>>(text);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RecordReader)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  const auto& text = Text();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

// Both figures side by side, measured in one run.
template <class F>
double BestOf(int runs, F f) {
  // Larger than any real duration, so the first run always replaces it.
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    // The fastest run is kept because interruptions by other work can only make a run slower.
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& text = Text();
  // This comparison runs after the registered benchmarks and does not depend on their flags, so a
  // benchmark filter does not suppress it.
  const double ours = BestOf(15, [&] {
    auto v = json::Deserialize<std::vector<std::shared_ptr<BenchLine>>>(text);
    benchmark::DoNotOptimize(v.data());
  });
  const double theirs = BestOf(15, [&] {
    auto d = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(d.size());
  });
  // With 12 ms against 10 ms the ratio is 1.20, just within the goal. The goal is only printed:
  // the exit code is 0 for every ratio.
  std::printf("record reader: %.2f ms, nlohmann::json::parse: %.2f ms, ratio %.2f (goal <= 1.20)\n", ours, theirs,
              ours / theirs);
  return 0;
}
