// An on-screen console listing the log's messages, drawn with the immediate-mode GUI.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/log.h"

// Keeps the messages with their types in logs, oldest first, and lets the toolbar clear, collapse
// or hide them. The component's enabled state controls both drawing and listening, so hiding the
// console also stops the collecting.
class LogToScreen : public eng::Component {
 public:
  struct Log {
    std::string message;
    std::string stackTrace;
    eng::LogType type;
  };
  struct Content {
    const char* text;
    const char* tooltip;
  };
  struct WindowRect {
    float x, y, width, height;
  };

  LogToScreen();
  // maxLogs has an effect only while this is true; otherwise TrimExcessLogs returns at once.
  bool restrictLogCount = false;
  int maxLogs = 1000;
  std::vector<Log> logs;
  eng::Vec2 scrollPosition;
  bool collapse = false;
  static const std::map<eng::LogType, eng::Color> logTypeColors;
  static constexpr Content clearLabel{"Clear", "Clear the contents of the console."};
  static constexpr Content collapseLabel{"Collapse", "Hide repeated messages."};
  static constexpr Content closeLabel{"Close", "Hide Consolo."};
  // Set from the screen size in the constructor, then refreshed from the drawn window in onGui.
  WindowRect windowRect;

  void onEnable() override;
  void onDisable() override;
  void onGui() override;
  void HandleLog(const std::string& message, const std::string& stackTrace, eng::LogType type);
  void TrimExcessLogs();
  void DrawConsoleWindow(int windowID);
  void DrawLogsList();
  void DrawToolbar();
  // What the list shows (collapse applied): the messages drawn, in order.
  std::vector<const Log*> VisibleLogs() const;

 private:
  // The handle from addListener, or 0 while none is registered.
  int listener_ = 0;
};
