// What a user waits for on the real screen, measured in the road harness (the terminal's own
// window against the stand-ins):
//  - a menu-item tap on a 30-line order, to the first frame that shows the new line and the new
//    total, against the bare round trip of the request the tap sends plus one frame of the same
//    window with nothing changed (goal <= 1.5);
//  - a page switch, the order page's Pay to the payment page's first painted frame, against
//    showing that page a second time (goal <= 1.5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "RoadHarness.h"
#include "RunRecorder.h"
#include "services/HttpTransport.h"
#include "shell/main/MainPage.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The road fixture, driven from the benchmarks instead of a test.
class BenchRoad : public velk::roads::Road {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  using Road::Find;
  using Road::StartToGoOrder;
  using Road::Tap;
  using Road::TapItem;
  using Road::TapMenuItem;
  using Road::TextOf;
  using Road::WaitFor;
  using Road::WaitForItem;
  using Road::WaitForState;
  using Road::Orders;
  using Road::Window;
  using Road::WaitForFrame;
};

BenchRoad* road = nullptr;
int frames = 0;

// Spins until a frame was presented after this call.
void WaitForFrame() {
  const int seen = frames;
  const auto end = Clock::now() + 5s;
  while (frames == seen && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The order page's items, found once (searching the window's tree would be timed too).
QPointer<QQuickItem> lineList, totalText, tile;

int LineCount() {
  if (!lineList) lineList = road->Find(QStringLiteral("orderLineList"));
  return lineList ? lineList->property("count").toInt() : -1;
}

QString Total() {
  if (!totalText) totalText = road->Find(QStringLiteral("orderTotalText"));
  return totalText ? totalText->property("text").toString() : QString();
}

// A finger's tap at the centre of `item`, without the harness's checks and frame wait.
void TapAt(QQuickItem* item) {
  const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  QTest::mousePress(road->Window(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseRelease(road->Window(), Qt::LeftButton, Qt::NoModifier, centre, 20);
}

void TapUntilShown() {
  const int lines = LineCount();
  const QString total = Total();
  // Scallion Pancake: no choice to make, every tap adds a line. The first tap goes through the
  // harness's checks (visible, uncovered); then the same spot is tapped as a finger would.
  if (!tile) {
    tile = road->Find(QStringLiteral("menuItemTile_1002"));
    road->TapItem(tile, QStringLiteral("the menu tile"), 2s);
  } else {
    TapAt(tile);
  }
  const auto end = Clock::now() + 5s;
  while ((LineCount() == lines || Total() == total) && Clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  WaitForFrame();
}

void BM_MenuTapOn30LineOrder(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    TapUntilShown();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_RoundTripPlusFrame(benchmark::State& state) {
  // The request the last tap sent, sent again as it was, and one frame with nothing changed.
  velk::standins::RecordedRequest last;
  for (const auto& r : road->Orders().Requests())
    if (r.Method == "POST") last = r;
  const auto client = velk::http::Client::Create(road->Orders().BaseUrl());
  for (auto _ : state) {
    const auto start = Clock::now();
    velk::http::Request request;
    request.Method = velk::http::Verb::Post;
    request.Body = last.Body;
    client->Send(last.Target.substr(1), request);
    road->Window()->update();
    WaitForFrame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

velk::MainPage* MainPageController() {
  QQuickItem* frame = road->Find(QStringLiteral("lang1Frame"));
  for (QQuickItem* p = frame; p; p = p->parentItem())
    if (auto* page = p->property("controller").value<velk::MainPage*>()) return page;
  return nullptr;
}

bool PaymentPagePainted() {
  QQuickItem* due = road->Find(QStringLiteral("paymentAmountDueText"));
  return due && !due->property("text").toString().isEmpty();
}

void BM_PayToPaymentPage(benchmark::State& state) {
  for (auto _ : state) {
    // The button as the screen shows it; the tap itself is timed from the press.
    QQuickItem* pay = road->Find(QStringLiteral("payButton"));
    road->WaitForFrame();
    const auto start = Clock::now();
    if (pay) TapAt(pay);
    const auto end = Clock::now() + 5s;
    while (!PaymentPagePainted() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    WaitForFrame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    road->Tap(QStringLiteral("backButton"), 2s);
    road->WaitForState(velk::POS_STATE::ORDER, 5s);
    road->WaitForItem(QStringLiteral("payButton"), 5s);
    state.ResumeTiming();
  }
}

void BM_PaymentPageShownAgain(benchmark::State& state) {
  road->Tap(QStringLiteral("payButton"), 2s);
  road->WaitForState(velk::POS_STATE::PAYMENT, 5s);
  road->WaitFor(PaymentPagePainted, "the payment page", 5s);
  velk::MainPage* main = MainPageController();
  for (auto _ : state) {
    QQuickItem* before = road->Find(QStringLiteral("paymentAmountDueText"));
    const auto start = Clock::now();
    if (main) main->ReloadFrame();
    const auto end = Clock::now() + 5s;
    while ((road->Find(QStringLiteral("paymentAmountDueText")) == before || !PaymentPagePainted()) && Clock::now() < end)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    WaitForFrame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  road->Tap(QStringLiteral("backButton"), 2s);
  road->WaitForState(velk::POS_STATE::ORDER, 5s);
}

BENCHMARK(BM_MenuTapOn30LineOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RoundTripPlusFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PayToPaymentPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PaymentPageShownAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  velk::roads::StartProcess(argc, argv);
  benchmark::Initialize(&argc, argv);
  BenchRoad bench;
  road = &bench;
  bench.Start();
  QObject::connect(bench.Window(), &QQuickWindow::frameSwapped, [] { ++frames; });
  bench.StartToGoOrder();
  while (LineCount() < 30) TapUntilShown();

  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto at = [&](const char* name) {
    for (const auto& [key, value] : recorder.perIteration)
      if (key.rfind(name, 0) == 0) return value;
    return 0.0;
  };
  const double tap = at("BM_MenuTapOn30LineOrder");
  const double trip = at("BM_RoundTripPlusFrame");
  const double pay = at("BM_PayToPaymentPage");
  const double again = at("BM_PaymentPageShownAgain");
  const double tapRatio = trip > 0 ? tap / trip : 0;
  const double payRatio = again > 0 ? pay / again : 0;
  bench.Stop();
  velk::roads::EndProcess();
  std::printf("page switch: Pay to the payment page %.1f ms, the page shown again %.1f ms, ratio %.2f (goal <= 1.5)\n",
              pay, again, payRatio);
  std::printf("road tap: menu tap on a 30-line order %.1f ms, round trip + frame %.1f ms, tap ratio %.2f, page ratio "
              "%.2f, ratio %.2f (goal <= 1.5)\n",
              tap, trip, tapRatio, payRatio, std::max(tapRatio, payRatio));
  return 0;
}
