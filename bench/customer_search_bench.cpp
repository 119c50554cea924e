// One keystroke's customer search: a 5,000-customer reply of "customers/pos" from its body to
// the customer page's list model (the envelope's data taken as it came, the customers decoded,
// the rows shown), against decoding the customers alone. Goal: at most 1.3 times the decode,
// and the part on the UI thread (the rows into the list model) at most 0.1 of the whole.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "RunRecorder.h"
#include "model/Customer.h"
#include "model/core/Record.h"
#include "services/CommunicationCloud.h"
#include "views/customer/CustomerViewModel.h"

namespace {

using velk::CommunicationCloud;
using velk::CustomerViewModel;
constexpr int Customers = 5000;
std::string body;  // the whole reply
std::string data;  // its data, as it came

std::string Customer(int i) {
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                R"({"ID":"%032x","CompanyID":"c1","BranchID":"b1","FName":"Name%d","LName":"Family%d",)"
                R"("Email":"n%d@example.com","CreateDate":"2023-03-01T10:00:00","LastActive":"2024-05-01T19:30:00",)"
                R"("IsDeleted":false,"CustomerMembership":null,"Visits":%d,"Spending":%d.%02d,"SpendingCount":%d,)"
                R"("HouseAccountStatus":false,"OrderChannel":"pos",)"
                R"("PhoneNumbers":[{"ID":%d,"Phone":"503555%04d","Extension":"","CustomerID":"%032x"}],)"
                R"("Addresses":[{"ID":%d,"CustomerID":"%032x","Street":"%d Main St","City":"Portland","State":"OR",)"
                R"("PostalCode":"97205","Organization":"","Address2":"","Latitude":45.52,"Longitude":-122.67}]})",
                i, i, i, i, i % 40, 10 + i % 400, i % 100, i % 40, i, i % 10000, i, i, i, 1 + i % 900);
  return buf;
}

void BM_DecodeCustomers(benchmark::State& state) {
  for (auto _ : state) {
    auto list = velk::json::Deserialize<std::vector<std::shared_ptr<velk::Customer>>>(data);
    benchmark::DoNotOptimize(list);
  }
}

void BM_SearchToListModel(benchmark::State& state) {
  auto* vm = CustomerViewModel::GetInstance();
  for (auto _ : state) {
    auto found = CommunicationCloud::ReadList<velk::Customer>(CommunicationCloud::DataOf(body));
    vm->ShowCustomers(found);
    benchmark::DoNotOptimize(vm->CustomersList().count());
  }
}

// The UI thread's part alone: the decoded customers into the list model's rows.
void BM_RowsIntoListModel(benchmark::State& state) {
  auto* vm = CustomerViewModel::GetInstance();
  const auto found = CommunicationCloud::ReadList<velk::Customer>(data);
  for (auto _ : state) {
    vm->ShowCustomers(found);
    benchmark::DoNotOptimize(vm->CustomersList().count());
  }
}

BENCHMARK(BM_DecodeCustomers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchToListModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RowsIntoListModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  data = "[";
  for (int i = 0; i < Customers; ++i) data += (i ? "," : "") + Customer(i);
  data += "]";
  body = R"({"code":0,"message":"","data":)" + data + "}";
  std::printf("reply: %zu bytes, %d customers\n", body.size(), Customers);

  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double decode = recorder.OneSecondRun("BM_DecodeCustomers");
  const double search = recorder.OneSecondRun("BM_SearchToListModel");
  const double rows = recorder.OneSecondRun("BM_RowsIntoListModel");
  if (decode > 0 && search > 0) {
    std::printf("the UI thread's part (rows into the list model): %.2f ms of %.2f ms, share %.3f (goal <= 0.1)\n", rows,
                search, rows / search);
    std::printf("one keystroke's search on a 5,000-customer reply: %.2f ms, decoding the customers: %.2f ms, ratio %.2f "
                "(goal <= 1.3)\n",
                search, decode, search / decode);
  }
  benchmark::Shutdown();
  return 0;
}
