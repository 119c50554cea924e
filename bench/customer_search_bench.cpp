// One keystroke's search on the customer page with a reply of 5,000 customers: from the reply's
// body (the envelope read and its customers decoded in one pass, the list's rows made) to the
// page's list model, against decoding the same customers alone. The list model takes the rows on
// the UI thread; the rest runs on a worker, so the UI thread's part is timed on its own as well.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "RunRecorder.h"
#include "model/Customer.h"
#include "services/CommunicationCloud.h"
#include "views/customer/CustomerViewModel.h"

namespace {

using velk::CommunicationCloud;
using velk::Customer;
using Customers = std::vector<std::shared_ptr<Customer>>;

constexpr int CustomerCount = 5000;
std::string body;  // the whole reply, as the cloud sends it
std::string data;  // its customers alone

std::string Row(int i) {
  char buf[2048];
  std::snprintf(
      buf, sizeof buf,
      R"({"ID":"cust-%05d","CompanyID":"company-1","BranchID":"branch-1","FName":"First%d","LName":"Last%d",)"
      R"("Email":"guest%d@example.com","Gender":"%s","Birthday":"1990-%02d-%02dT00:00:00","CustomerMembershipID":%s,)"
      R"("CreateDate":"2023-03-01T10:00:00","LastActive":"2024-05-01T19:30:00","IsDeleted":false,)"
      R"("CustomerMembership":%s,"Visits":%d,"Spending":%d.%02d,"SpendingCount":%d,"HouseAccountStatus":%s,)"
      R"("HouseAccountNumber":null,"HouseAccountTotalCreditLimit":0,"HouseAccountReportDate":1,"Notes":"",)"
      R"("VipCardID":null,"PhoneNumbers":[{"ID":%d,"Phone":"503555%04d","Extension":"","CustomerID":"cust-%05d"}],)"
      R"("Addresses":[{"ID":%d,"CustomerID":"cust-%05d","Street":"%d Main St","City":"Portland","State":"OR",)"
      R"("PostalCode":"97205","Organization":"","Address2":"","Latitude":45.52,"Longitude":-122.67}]})",
      i, i, i, i, i % 2 ? "F" : "M", 1 + i % 12, 1 + i % 28, i % 3 ? "null" : "\"mem\"",
      i % 3 ? "null"
            : R"({"ID":"mem","CustomerID":"cust","Points":240,"PrepaidAmt":15.0,"RewardLv":{"Name":"Gold"}})",
      i % 40, i % 500, i % 100, i % 40, i % 7 ? "false" : "true", i, i % 10000, i, i, i, 10 + i % 900);
  return buf;
}

Customers Decode(const std::string& text) { return CommunicationCloud::ReadList<Customer>(text); }

// The worker's part: the reply body to the list's rows.
velk::CustomerViewModel::ListRows RowsOfReply(const std::string& reply) {
  Customers found;
  CommunicationCloud::ReadReplyData(reply, CommunicationCloud::ListReader(found));
  return velk::CustomerViewModel::RowsOf(found);
}

void BM_DecodeCustomers(benchmark::State& state) {
  for (auto _ : state) {
    auto found = Decode(data);
    benchmark::DoNotOptimize(found);
  }
}

void BM_SearchBodyToListModel(benchmark::State& state) {
  velk::CustomerViewModel* vm = velk::CustomerViewModel::GetInstance();
  for (auto _ : state) {
    vm->FillList(RowsOfReply(body));
    benchmark::DoNotOptimize(vm->CustomersList().count());
  }
}

void BM_ListModelOnly(benchmark::State& state) {
  velk::CustomerViewModel* vm = velk::CustomerViewModel::GetInstance();
  const auto rows = velk::CustomerViewModel::RowsOf(Decode(data));
  for (auto _ : state) {
    vm->FillList(rows);
    benchmark::DoNotOptimize(vm->CustomersList().count());
  }
}

BENCHMARK(BM_DecodeCustomers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchBodyToListModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListModelOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  data = "[";
  for (int i = 0; i < CustomerCount; ++i) data += (i ? "," : "") + Row(i);
  data += "]";
  body = R"({"code":0,"message":"","data":)" + data + "}";
  std::printf("reply: %zu bytes, %d customers; list rows after a search: %d\n", body.size(), CustomerCount,
              [] {
                velk::CustomerViewModel::GetInstance()->FillList(RowsOfReply(body));
                return velk::CustomerViewModel::GetInstance()->CustomersList().count();
              }());

  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double decode = recorder.OneSecondRun("BM_DecodeCustomers");
  const double search = recorder.OneSecondRun("BM_SearchBodyToListModel");
  const double ui = recorder.OneSecondRun("BM_ListModelOnly");
  velk::CustomerViewModel::ResetForTests();
  if (decode > 0 && search > 0) {
    std::printf("the list model's part on the UI thread: %.2f ms of a search's %.2f ms, ratio %.3f (goal <= 0.1)\n", ui,
                search, ui / search);
    std::printf("one keystroke's search on a %d-customer reply, body to list model: %.2f ms, decoding the customers: "
                "%.2f ms, ratio %.2f (goal <= 1.3)\n",
                CustomerCount, search, decode, search / decode);
  }
  benchmark::Shutdown();
  return 0;
}
