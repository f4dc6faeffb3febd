// The open room survives the process: a snapshot of what the player changed in
// the level, written to the data folder shortly after every change and at once
// on quit and when the app goes to the background, and put back when the
// player continues the level after a restart.
//
// The snapshot is generic. It holds, for every object of the level whose state
// differs from the freshly built template: whether it is active, its rectangle
// (position, size, rotation, scale), its place among its siblings, and every
// registered field of its components (an image's sprite, colour and tap flag,
// a text's content, the level scripts' own fields); then the bag's records,
// selection and big view, the open panels and pops in stack order, and the
// dialogue's script and line, and the input field being typed into. Animations still running when it is taken count
// as finished: a fade is saved at its end value. One whose actions may change
// more than its value (a lock's success after its check mark) holds the save
// back until it has run, and quitting finishes them first. Putting the room
// back runs no level handler: it only sets state.
//
// A file that cannot be read, is not a snapshot of this format, was taken from
// another version of the level's template, names an object, component or field
// the level does not have, or holds a room of a level that was finished after
// it was taken is ignored with one log line; the level then starts fresh.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/mission/mission_name.h"

class MissionBase;

class RoomSnapshot : public eng::Component {
 public:
  static RoomSnapshot* Instance() { return s_Instance; }
  ~RoomSnapshot() override;
  // The file's name in the data folder.
  static constexpr const char* kFileName = "room.json";
  // The largest file taken as a snapshot.
  static constexpr size_t kMaxBytes = 4u << 20;
  // A change is saved once no input has come for this long (game seconds).
  static constexpr float kQuietSeconds = 0.3f;

  // Reads the saved room, if any, so the start window can offer it.
  void Init();
  // The level whose room is saved, if the file holds one.
  std::optional<MissionName> SavedMission() const;

  // A level's template has just been built (nothing of it has run yet): its
  // state is what changes are measured against. From now on this level is kept.
  void Baseline(MissionBase* level);
  // The kept level counts as changed (it was just opened).
  void Touch();
  // Puts the saved room back into `level`, just opened from its template.
  // False, with one log line, when the saved room does not fit it; the level
  // may then be half set and must be opened again.
  bool Resume(MissionBase* level);
  // The saved room goes (file removed) and the open level is no longer kept.
  void Discard();
  // Writes the kept level's room now if it changed since the last write. With
  // settle, running animations of the level are finished first (quit, pause);
  // without, a level still busy with actions is left for later (false).
  bool SaveNow(bool settle);
  // A change of the kept level is not on disk yet.
  bool Pending() const { return m_Dirty; }
  // A level is open and kept.
  bool Kept() const;

  // The snapshot of a level as it stands (also what the bench measures).
  nlohmann::json Capture(MissionBase* level);

  void update() override;
  void onApplicationPause(bool paused) override;

 private:
  bool Busy(MissionBase* level) const;
  void Settle(MissionBase* level);
  bool Check(MissionBase* level, const nlohmann::json& doc, std::string& why) const;
  bool Apply(MissionBase* level, const nlohmann::json& doc, std::string& why);

  static inline RoomSnapshot* s_Instance = nullptr;
  eng::Weak<MissionBase> m_Level;
  nlohmann::json m_Baseline;       // path -> object state of the fresh template
  std::string m_TemplateHash;
  std::optional<nlohmann::json> m_Saved;  // the file read at start, once it passed the first checks
  std::string m_LastWritten;
  bool m_Dirty = false;            // a change since the last capture
  bool m_Recheck = false;          // the last capture saw animations still running: take it again once they end
  float m_LastInput = 0;
  int m_KeyListener = 0;
  bool m_WriteFailed = false;
};
