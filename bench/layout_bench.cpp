// Loading a layout of 1,000 windows (parse, create, name, publish, bind a
// handler), per window, against parsing the same text with TinyXML alone.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <string>

#include "engine/script/host/layout_host.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/layout_loader.h"

namespace {

constexpr int kWindows = 1000;

// One 800 x 600 top frame holding 999 children, 1,000 windows in all; each child's x offset is i %
// 50 * 10, so W73 gets 230, and its onclick script assigns its own name to Last.
std::string ThousandWindowLayout() {
  std::string xml = "<vlui><frames><frame name='Top' closed='false'><size x='800' y='600'/><children>";
  for (int i = 1; i < kWindows; ++i) {
    std::string name = "W" + std::to_string(i);
    xml += "<frame name='" + name + "' alpha='0.9'><offset x='" + std::to_string(i % 50 * 10) +
           "' y='10' rel='@PREV' point='bottom'/><size x='50%' y='12'/><text align='center'>" + name +
           "</text><scripts><onclick>Last = '" + name + "'</onclick></scripts></frame>";
  }
  return xml + "</children></frame></frames></vlui>";
}

using Clock = std::chrono::steady_clock;

void BM_LoadLayoutOfThousandWindows(benchmark::State& state) {
  const std::string xml = ThousandWindowLayout();
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
  manager.SetMessageNotifier(&notifier);
  manager.ResizeRoot(1024, 768);
  manager.Init();
  VL3D::CVLPluginLayoutHost host(
      manager,
      [&xml](const char*, std::string& bytes) -> HRESULT {
        bytes = xml;
        return S_OK;
      },
      "pkg");
  // Messages from setup are excluded; any message added during the loop is taken as a script error
  // and marks the run skipped after the loop.
  const size_t messagesBefore = notifier.Messages().size();
  double load = 0, parse = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    VL3D::UI::LoadLayoutFile(host, "pkg\\ui.xml");
    load += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // The check and ResetUI stay outside timing; ResetUI empties the root so the next load builds
    // the layout again, and the check expects the single Top frame under the root.
    state.PauseTiming();
    if (manager.RootFrame()->ChildCount() != 1) state.SkipWithError("layout not built");
    manager.ResetUI();
    state.ResumeTiming();
    start = Clock::now();
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    // Keeps the parse from being dropped as unused.
    benchmark::DoNotOptimize(document.FirstChildElement());
    parse += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  if (notifier.Messages().size() != messagesBefore) state.SkipWithError("script errors");
  const double n = static_cast<double>(state.iterations());
  state.counters["ns_per_window"] = load / n / kWindows;
  // Both sums run over the same iterations, so the ratio compares one full load with one plain
  // TinyXML parse of the same text.
  state.counters["ratio_to_xml_parse"] = load / parse;
}
BENCHMARK(BM_LoadLayoutOfThousandWindows)->Unit(benchmark::kMillisecond);

}  // namespace
