/*
 * Shows the log in a console window that starts as the top quarter of the screen. Between onEnable
 * and onDisable a listener passes messages to HandleLog, which stores them and trims the oldest;
 * onGui draws that stored list and then a toolbar whose controls change the list, the collapse
 * flag or the enabled state.
 */
#include "game/debug/log_to_screen.h"

#include <imgui.h>

#include "engine/core/registry.h"
#include "engine/platform/imgui_host.h"
#include "engine/ui/canvas.h"

using eng::LogType;

// DrawLogsList looks colours up with at(), which throws for a type that has no entry here.
const std::map<LogType, eng::Color> LogToScreen::logTypeColors = {
    {LogType::Assert, eng::Color::white()},  {LogType::Error, {1, 0, 0, 1}}, {LogType::Exception, {1, 0, 0, 1}},
    {LogType::Log, eng::Color::white()},     {LogType::Warning, {1, 0.92f, 0.016f, 1}},
};

LogToScreen::LogToScreen() {
  eng::Vec2 screen = eng::view::camera().screen;
  int w = int(screen.x), h = int(screen.y);
  windowRect = {0, 0, float(w), float(h / 4)};
}

void LogToScreen::onEnable() {
  eng::imgui::needFont();  // the console is the only GUI text most runs ever show
  listener_ = eng::log::addListener([this](const std::string& m, const std::string& s, LogType t) { HandleLog(m, s, t); });
}

void LogToScreen::onDisable() {
  // Zero means no listener, so a second call does nothing.
  if (listener_) eng::log::removeListener(listener_);
  listener_ = 0;
}

void LogToScreen::HandleLog(const std::string& message, const std::string& stackTrace, LogType type) {
  eng::imgui::addGlyphs(message);  // a line in Chinese or Japanese shows as written
  logs.push_back({message, stackTrace, type});
  TrimExcessLogs();
}

void LogToScreen::TrimExcessLogs() {
  if (!restrictLogCount) return;
  // The size is cast to int before subtracting: 3 logs with a limit of 5 give -2, clamped to 0,
  // where unsigned arithmetic would wrap. With 7 logs the two oldest go.
  int excess = std::max(int(logs.size()) - maxLogs, 0);
  if (excess > 0) logs.erase(logs.begin(), logs.begin() + excess);
}

std::vector<const LogToScreen::Log*> LogToScreen::VisibleLogs() const {
  std::vector<const Log*> out;
  for (size_t i = 0; i < logs.size(); ++i) {
    // Compares with the stored neighbour, so only runs collapse: A, A, B, A shows as A, B, A.
    if (collapse && i > 0 && logs[i].message == logs[i - 1].message) continue;
    // These pointers go into the logs vector and hold only until it next changes.
    out.push_back(&logs[i]);
  }
  return out;
}

void LogToScreen::onGui() {
  if (!eng::imgui::initialized() || !ImGui::GetCurrentContext()) return;
  ImGui::SetNextWindowPos({windowRect.x, windowRect.y}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({windowRect.width, windowRect.height}, ImGuiCond_Always);
  if (ImGui::Begin("Console###123456", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse)) DrawConsoleWindow(123456);
  // The window's actual place and size are read back before End, while it is still current, and
  // applied again next frame.
  ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  windowRect = {p.x, p.y, s.x, s.y};
  ImGui::End();
}

void LogToScreen::DrawConsoleWindow(int) {
  DrawLogsList();
  DrawToolbar();
}

void LogToScreen::DrawLogsList() {
  float toolbar = ImGui::GetFrameHeightWithSpacing();
  // A negative height leaves that much room below the list, here one toolbar row.
  ImGui::BeginChild("logs", {0, -toolbar}, false);
  for (const Log* l : VisibleLogs()) {
    eng::Color c = logTypeColors.at(l->type);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
    ImGui::TextUnformatted(l->message.c_str());
    ImGui::PopStyleColor();
  }
  scrollPosition = {ImGui::GetScrollX(), ImGui::GetScrollY()};
  ImGui::EndChild();
}

void LogToScreen::DrawToolbar() {
  // Clearing is harmless to the list above, which has finished with its pointers by now.
  if (ImGui::Button(clearLabel.text)) logs.clear();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", clearLabel.tooltip);
  ImGui::SameLine();
  if (ImGui::Button(closeLabel.text)) setEnabled(false);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", closeLabel.tooltip);
  ImGui::SameLine();
  ImGui::Checkbox(collapseLabel.text, &collapse);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", collapseLabel.tooltip);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<LogToScreen>("LogToScreen")
      .field("restrictLogCount", &LogToScreen::restrictLogCount)
      .field("maxLogs", &LogToScreen::maxLogs)
      .field("collapse", &LogToScreen::collapse)
      .readonly("logCount", [](LogToScreen* l) { return int(l->logs.size()); });
  return true;
}();
}  // namespace
