// The saved room: what one save of a level costs at a typical step (the
// snapshot taken, and the file written), and resuming a level beside starting
// it plain. The step: the opening dialogue over, the first view open, three
// items in the bag, one of them selected.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/headless.h"
#include "engine/app/app.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/data_file.h"
#include "engine/platform/log.h"
#include "engine/platform/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/mission/level_steps.h"
#include "game/mission/mission.h"
#include "game/mission/room_snapshot.h"
#include "game/mission/views.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

void frames(int n) {
  for (int i = 0; i < n; ++i) {
    app::stepFrame(1.0f / 60);
    for (auto* r : GameObject::roots()) runLayout(r);
    input::beginFrame();
  }
}

// The real main scene, headless, on a data folder of its own.
void boot() {
  static bool done = false;
  if (done) return;
  done = true;
  bootHeadless(std::string(ESCAPE_SOURCE_DIR) + "/content");
  audio::init(false);
  fs::path dir = fs::temp_directory_path() / "escape_room_bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  app::setDataDir(dir.string());
  KeyValueStore::instance().open((dir / "prefs.txt").string());
  prefab::loadScene("Scenes/Main");
  frames(2);
  // The scene goes before the program's statics do, as the game's own exit has it.
  std::atexit([] {
    tween::killAll();
    routines::clear();
    GameObject::destroyAll();
  });
}

// Level `n` open at the typical step described above.
MissionBase* typicalStep(int n) {
  boot();
  MissionManager* missions = MissionManager::Instance();
  missions->CloseMissionNow();
  frames(1);
  GameManager::Instance()->StartMission(MissionName(n - 1));
  MissionBase* level = missions->m_MissionNow();
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  if (auto* panel = level->gameObject()->getComponentInChildren<PanelBase>(true)) panel->Open();
  Window_Bag* bag = level::Bag(level);
  for (const char* item : {"First", "Second", "Third"}) bag->GetItem(std::make_shared<ItemInfo>(item, ItemType::Normal), false);
  bag->SelectItem(bag->FilledSlots().front());
  frames(120);
  return level;
}

void BM_RoomSnapshot(benchmark::State& st) {
  MissionBase* level = typicalStep(int(st.range(0)));
  RoomSnapshot* room = RoomSnapshot::Instance();
  size_t bytes = 0;
  for (auto _ : st) {
    std::string text = room->Capture(level).dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RoomSnapshot)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

// The whole save as the game does it: snapshot, then the file replaced (temp
// file, fsync, rename, folder fsync).
void BM_RoomSave(benchmark::State& st) {
  MissionBase* level = typicalStep(int(st.range(0)));
  RoomSnapshot* room = RoomSnapshot::Instance();
  std::string file = app::dataPath(RoomSnapshot::kFileName);
  for (auto _ : st) {
    std::string text = room->Capture(level).dump();
    files::writeAtomic(file, text, nullptr);
  }
}
BENCHMARK(BM_RoomSave)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

// Opening a level from its template, plain, and the same with the saved room of
// the typical step put back; each ends with the first frame of the level.
void BM_LevelStart(benchmark::State& st) {
  typicalStep(int(st.range(0)));
  for (auto _ : st) {
    RoomSnapshot::Instance()->Discard();
    MissionManager::Instance()->CloseMissionNow();
    frames(1);
    GameManager::Instance()->StartMission(MissionName(st.range(0) - 1));
    frames(1);
  }
}
BENCHMARK(BM_LevelStart)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_LevelResume(benchmark::State& st) {
  MissionBase* level = typicalStep(int(st.range(0)));
  RoomSnapshot* room = RoomSnapshot::Instance();
  room->SaveNow(true);
  int resumed = 0;
  int listener = log::addListener([&](const std::string& m, const std::string&, LogType) { resumed += m.find(" resumed") != std::string::npos; });
  for (auto _ : st) {
    st.PauseTiming();
    // As a new run finds it: the file read back at start-up.
    room->Init();
    st.ResumeTiming();
    MissionManager::Instance()->CloseMissionNow();
    frames(1);
    GameManager::Instance()->StartMission(MissionName(st.range(0) - 1));
    frames(1);
  }
  log::removeListener(listener);
  // Every iteration must have put the room back, or this measured a plain start.
  if (resumed != int(st.iterations())) st.SkipWithError("the room was not resumed every time");
  (void)level;
}
BENCHMARK(BM_LevelResume)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
