// Engine costs: instantiating a template, hit testing, one headless frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/headless.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// The folder is built inside a static initialiser, so the files are written on the first call and
// later calls only return the path.
std::string benchRoot() {
  static std::string root = [] {
    fs::path dir = fs::temp_directory_path() / "escape_bench_content";
    fs::create_directories(dir / "Prefabs");
    fs::create_directories(dir / "Sprites");
    // The temp folder outlives the process; without overwriting, a second run would throw here
    // because the file already exists.
    fs::copy_file(fs::path(ESCAPE_SOURCE_DIR) / "tests/fixtures/engine_sample/Sprites/star.svg", dir / "Sprites/star.svg",
                  fs::copy_options::overwrite_existing);
    // 50 groups of 6 images and a text: 300 images, 50 texts, 401 objects in all.
    std::ofstream out(dir / "Prefabs/Big.json");
    out << R"({"name":"Big","components":[{"type":"Canvas"}],"children":[)";
    for (int g = 0; g < 50; ++g) {
      // Ten columns 125 apart and five rows 130 apart: group 13 sits in column 3, row 1, at (-185,
      // -130).
      out << (g ? "," : "") << R"({"name":"G)" << g << R"(","rect":{"pos":[)" << (g % 10) * 125 - 560 << "," << (g / 10) * 130 - 260
          << R"(],"size":[120,120]},"children":[)";
      // Three to a row inside the group: image 4 lands at (0, 26).
      for (int i = 0; i < 6; ++i)
        out << (i ? "," : "") << R"({"name":"I)" << i << R"(","rect":{"pos":[)" << (i % 3) * 38 - 38 << "," << (i / 3) * 36 - 10
            << R"(],"size":[36,36]},"components":[{"type":"Image","sprite":"Sprites/star"}]})";
      out << R"(,{"name":"T","rect":{"pos":[0,-50],"size":[120,24]},"components":[{"type":"Text","text":"Room )" << g
          << R"( 房间 комната","fontSize":16}]}]})";
    }
    // The stream is flushed and closed as the lambda returns, before any caller can load the
    // template.
    out << "]}";
    return dir.string();
  }();
  return root;
}

// Every benchmark here calls this first, and the library may enter a benchmark function several
// times while it settles the iteration count, hence the guard.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  bootHeadless(benchRoot());
}
}  // namespace

static void BM_InstantiateTemplate401Objects(benchmark::State& st) {
  setup();
  for (auto _ : st) {
    GameObject* g = prefab::instantiate("Prefabs/Big");
    benchmark::DoNotOptimize(g);
    // Teardown stays off the clock, yet must happen each round or the scene would grow by 401
    // objects per iteration.
    st.PauseTiming();
    GameObject::destroyAll();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateTemplate401Objects)->Unit(benchmark::kMicrosecond);

static void BM_HitTest1000Graphics(benchmark::State& st) {
  setup();
  GameObject* canvas = GameObject::create("Canvas");
  canvas->addComponent<Canvas>();
  for (int i = 0; i < 1000; ++i) {
    GameObject* g = GameObject::create("G", canvas);
    // A grid of 40 by 25 with steps of 30 and 26 around 28 x 24 rects, leaving a gap of 2 between
    // neighbours.
    g->rect()->setAnchoredPosition({float(i % 40) * 30 - 600, float(i / 40) * 26 - 320});
    g->rect()->setSizeDelta({28, 24});
    g->addComponent<Image>();
  }
  Vec2 p = view::camera().worldToScreen({10, 10});
  for (auto _ : st) benchmark::DoNotOptimize(raycastAll(p));
  GameObject::destroyAll();
}
BENCHMARK(BM_HitTest1000Graphics)->Unit(benchmark::kMicrosecond);

static void frameBench(benchmark::State& st, bool changing) {
  setup();
  Renderer r;
  r.initHeadless(1280, 720);
  prefab::instantiate("Prefabs/Big");
  GameObject* big = GameObject::findInScene("Big");
  Text* label = big->find("G0/T")->getComponent<Text>();
  // One frame is drawn before the loop, so work done only on the first draw is not timed.
  r.beginFrame();
  r.drawScene();
  int n = 0;
  for (auto _ : st) {
    // The counter gives a new string every iteration; building it is part of the measured time.
    if (changing) label->setText("Room " + std::to_string(n++));
    scene::runStartsAndUpdates();
    r.beginFrame();
    r.drawScene();
  }
  // Leaves no second "Big" for the next run's lookup by name to find.
  GameObject::destroyAll();
}
static void BM_HeadlessFrame300Images50TextsOneTextChanging(benchmark::State& st) { frameBench(st, true); }
static void BM_HeadlessFrameNothingChanged(benchmark::State& st) { frameBench(st, false); }
BENCHMARK(BM_HeadlessFrame300Images50TextsOneTextChanging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFrameNothingChanged)->Unit(benchmark::kMillisecond);
