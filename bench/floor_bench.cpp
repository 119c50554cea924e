// The floor plan with 200 seated tables. First figure: showing a fetched floor (fitting, scaling
// every object, refilling the list models) plus a read of every role of every table, against
// decoding the order server's reply of that floor. Second figure: an offscreen frame of the
// floor plan page after the shown floor was reloaded, against a frame of the unchanged page.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "RunRecorder.h"
#include "services/CommunicationOrder.h"
#include "shell/App.h"
#include "shell/PageRegistry.h"
#include "views/floor/FloorPlanViewModel.h"

// A QML module linked in statically needs this reference to its plugin class. Otherwise the linker
// may drop the plugin, and the engine would not find the module's types when the page is loaded.
Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

namespace {

// Filled by main before the first benchmark runs. Each decode in this program parses this same
// text.
std::string reply;
// Points at a window on main's stack and owns nothing. It stays null during the first benchmark
// run, so only the frame benchmarks, which run after main sets it, may use it.
QQuickWindow* window = nullptr;

// A floor of 20 x 10 seated tables with every label's value.
std::string FloorReply() {
  nlohmann::json tables = nlohmann::json::array();
  for (int i = 0; i < 200; ++i) {
    const int col = i % 20, row = i / 20;
    // The 95 step leaves a gap of 15 between tables of 80. The last table, i = 199, has col 19 and
    // row 9, so X = 20 + 19 * 95 = 1825 and Y = 20 + 9 * 95 = 875. Its edges at 1905 and 955 stay
    // inside the 1920 x 960 floor. The remainders vary the labels, so table 0 is "sent" and tables
    // 1 and 2 are "seated".
    tables.push_back({{"ID", "t" + std::to_string(i)}, {"Name", "T" + std::to_string(i + 1)}, {"SectionID", "f1"},
                      {"SectionObjectID", 1 + i % 5}, {"Color", "#FFFFFF"}, {"X", 20 + col * 95}, {"Y", 20 + row * 95},
                      {"Width", 80}, {"Height", 80}, {"Rotation", (i % 4) * 90}, {"TableTypeID", "tt-4"},
                      {"TableStatus", i % 3 ? "seated" : "sent"}, {"SeatTime", "2024-05-01T18:05:00"},
                      {"Duration", 42}, {"Guests", 1 + i % 6}, {"OrderTotal", 23.5 + i}, {"Server", "Sam"},
                      {"OrderNumber", std::to_string(1000 + i)}, {"HasQROrder", i % 7 == 0}});
  }
  nlohmann::json floor = {{"ID", "f1"},       {"Name", "Hall"},           {"Width", 1920},
                          {"Height", 960},    {"OrderIndex", 1},          {"Color", "#F1FAEE"},
                          {"TableList", tables}, {"DecorationList", nlohmann::json::array()}};
  return floor.dump();
}

// Parses the text again on each call, because ApplyFloor takes the floor by move and a caller
// cannot show the same pointer twice.
std::shared_ptr<velk::FloorSection> Decode() {
  return velk::CommunicationOrder::ReadRecord<velk::FloorSection>(reply);
}

void BM_DecodeReply(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decode());
}

void BM_ShowFloorAndReadRoles(benchmark::State& state) {
  auto* vm = velk::FloorPlanViewModel::GetInstance();
  auto* model = vm->tableList();
  // The role list is fetched once, outside the timed loop, so the figure holds the data reads and
  // not the building of this list.
  const auto roles = model->roleNames().keys();
  for (auto _ : state) {
    // The decode is kept off the clock because it is the figure this one is divided by. Timing it
    // here would count it on both sides of the ratio.
    state.PauseTiming();
    auto floor = Decode();  // a fresh floor, as the order server's call gives it
    state.ResumeTiming();
    vm->ApplyFloor(std::move(floor));
    for (int row = 0; row < model->rowCount(); ++row)
      for (int role : roles) benchmark::DoNotOptimize(model->data(model->index(row), role));
  }
}

// grabWindow renders the scene and reads it back as an image, so the baseline includes the cost of
// the readback as well as the drawing.
void BM_FrameUnchanged(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(window->grabWindow());
}

void BM_FrameAfterReload(benchmark::State& state) {
  auto* vm = velk::FloorPlanViewModel::GetInstance();
  for (auto _ : state) {
    state.PauseTiming();
    auto floor = Decode();
    state.ResumeTiming();
    // The reload and the grab are timed together, so the difference from the unchanged frame
    // covers the model refill and whatever the page redoes because of it.
    vm->ApplyFloor(std::move(floor));
    benchmark::DoNotOptimize(window->grabWindow());
  }
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ShowFloorAndReadRoles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameUnchanged)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameAfterReload)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  const auto folder = std::filesystem::temp_directory_path() / ("floor_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("VELKPOS_DATA_DIR", folder.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("QT_QUICK_BACKEND", "software", 1);
  // The environment has to be set before this object exists, since Qt chooses its platform plugin
  // while the application is constructed.
  velk::App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  reply = FloorReply();
  velk::bench::RunRecorder recorder;
  // The model figure first, with no view on the lists.
  auto* vm = velk::FloorPlanViewModel::GetInstance();
  vm->SetDisplayAreaSize(1350, 690);
  // The filter is a regular expression that leaves out the frame benchmarks, which would
  // dereference the null window here. The same recorder serves both runs, so all four figures can
  // be read from it at the end.
  benchmark::RunSpecifiedBenchmarks(&recorder, "BM_DecodeReply|BM_ShowFloorAndReadRoles");
  // Qt Quick Controls takes its style before the first QML that imports it is loaded, so this
  // comes ahead of the component.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QQmlEngine engine;
  velk::App::PrepareEngine(&engine);
  // The page shown at the terminal's size, showing the floor.
  QQuickWindow shown;
  window = &shown;
  shown.setGeometry(0, 0, 1366, 768);
  QQmlComponent component(&engine, velk::ModuleUrl(QStringLiteral("FloorPlan.qml")));
  auto* root = qobject_cast<QQuickItem*>(component.create());
  // The cast gives null both when creation failed and when the root object is not an item, so one
  // test covers both.
  if (!root) {
    std::fprintf(stderr, "cannot show the floor plan: %s\n", component.errorString().toStdString().c_str());
    return 1;
  }
  // The parent item puts the page into the window's scene but does not own it. The QObject parent
  // set next gives the ownership.
  root->setParentItem(shown.contentItem());
  root->setParent(&shown);
  root->setSize(QSizeF(1366, 768));
  shown.show();
  // Up to 20 passes of about 10 ms each let the work queued by showing the window finish before
  // anything is measured.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Set again now that the page is loaded, so the frames use the same area as the model figure
  // even if the page has reported another size.
  vm->SetDisplayAreaSize(1350, 690);
  vm->ApplyFloor(Decode());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  std::printf("floor: %zu bytes, %d tables, canvas %.0f x %.0f\n", reply.size(), vm->tableList()->count(),
              vm->CanvasWidth(), vm->CanvasHeight());
  // The pattern matches part of a name, so it picks both frame benchmarks and neither of the
  // earlier two.
  benchmark::RunSpecifiedBenchmarks(&recorder, "BM_Frame");
  const auto time = [&](const char* name) { return recorder.OneSecondRun(name); };
  const double decode = time("BM_DecodeReply"), show = time("BM_ShowFloorAndReadRoles");
  const double unchanged = time("BM_FrameUnchanged"), reloaded = time("BM_FrameAfterReload");
  // Deleted while the engine and the window still exist. The destructor detaches the page from its
  // parent, so the window does not delete it a second time.
  delete root;
  std::filesystem::remove_all(folder);
  // Both values are divisors below. As an example, 3000 us after a reload against 2000 us
  // unchanged prints a ratio of 1.50.
  if (decode > 0 && unchanged > 0) {
    std::printf("frame after reloading the shown floor: %.1f us, unchanged frame: %.1f us, ratio %.2f (goal <= 2)\n",
                reloaded, unchanged, reloaded / unchanged);
    std::printf("showing the floor and reading every role: %.1f us, decoding the reply: %.1f us, ratio %.2f (goal <= 1)\n",
                show, decode, show / decode);
  }
  benchmark::Shutdown();
  return 0;
}
