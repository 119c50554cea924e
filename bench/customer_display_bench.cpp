// The cost the customer-facing display adds to every change of the current order: setting a
// fresh copy of a 300-line order of the demo branch as the current order and letting one pass of
// events run, with the display's window bound to it offscreen, against the same without the
// window, in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchOrder.h"
#include "RunRecorder.h"
#include "shell/App.h"
#include "shell/PageRegistry.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "views/order/OrderTreeView.h"

Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

namespace {

std::string original;
QQmlEngine* engine = nullptr;

void SetFreshCopy() {
  auto order = velk::bench::Decode(original);
  velk::OrderManager::SetCurrentOrder(std::move(order));
  QCoreApplication::processEvents();
}

void Measure(benchmark::State& state) {
  // The first copy is a new order; every later one is a fresh copy of the same order.
  SetFreshCopy();
  for (auto _ : state) SetFreshCopy();
  velk::OrderManager::SetCurrentOrder(nullptr);
  QCoreApplication::processEvents();
}

void BM_WithoutDisplay(benchmark::State& state) { Measure(state); }

void BM_WithDisplay(benchmark::State& state) {
  QQuickWindow window;
  window.setGeometry(0, 0, 1366, 768);
  QQmlComponent component(engine, velk::ModuleUrl(QStringLiteral("CustomerFacingDisplay.qml")));
  std::unique_ptr<QObject> object(component.create());
  auto* root = qobject_cast<QQuickItem*>(object.get());
  if (!root) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  root->setParentItem(window.contentItem());
  root->setSize(QSizeF(1366, 768));
  window.show();
  QCoreApplication::processEvents();
  Measure(state);
  root->setParentItem(nullptr);
}

BENCHMARK(BM_WithoutDisplay)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WithDisplay)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  benchmark::Initialize(&argc, argv);
  velk::App app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  engine = new QQmlEngine();
  velk::App::PrepareEngine(engine);
  velk::OrderTreeHooks::Set(velk::OrderTreeView::Shared());
  original = velk::bench::BuildOrder().original;
  std::printf("reply: %zu bytes, 300 lines\n", original.size());
  velk::bench::RunRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double without = recorder.OneSecondRun("BM_WithoutDisplay"), with = recorder.OneSecondRun("BM_WithDisplay");
  if (without > 0)
    std::printf("A fresh copy of the current order with the customer display bound: %.1f us, without it: %.1f us, "
                "ratio %.2f (goal <= 1.25)\n",
                with, without, with / without);
  benchmark::Shutdown();
  velk::OrderManager::ResetForTests();
  delete engine;
  return 0;
}
