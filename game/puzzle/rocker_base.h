// The rocker grid lock: a lever dragged through a gated grid from cell to
// cell; the cells it moves to spell the answer.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class RockerBase : public eng::Component {
 public:
  eng::Image* m_TipLightImage = nullptr;
  eng::Image* m_ResetTrigger = nullptr;
  int m_RowCount = 3;
  int m_ColCount = 3;
  int m_OffsetDis = 100;
  int m_DefaultRowIndex = 1;
  int m_DefaultColIndex = 1;
  std::string m_CorrectKey;

  void start() override;
  unsigned pointerHandlers() const override { return eng::kHandlesDrag | eng::kHandlesEndDrag; }
  void onDrag(const eng::PointerEvent& e) override;
  void onEndDrag(const eng::PointerEvent& e) override;
  virtual void Success() {}
  void Btn_Reset();
  void CalculateMinMax();

  // Read by automation and tests.
  const std::string& EnteredKey() const { return m_myKey; }
  bool IsOver() const { return m_IsOver; }
  int NowRowIndex() const { return m_NowRowIndex; }
  int NowColIndex() const { return m_NowColIndex; }
  float MinMoveDis() const { return m_MinMoveDis; }
  eng::Vec2 RegionPos() const { return m_RegionPos; }
  eng::Vec2 MinPos() const { return m_MinPos; }
  eng::Vec2 MaxPos() const { return m_MaxPos; }

 protected:
  // Back on the starting cell with an empty sequence (Btn_Reset without the click).
  void Reset();
  // Slides the lever to m_RegionPos; the lever takes drags again afterwards
  // unless the lock is solved.
  void SlideHome(float seconds);

  eng::Image* m_rockerImage = nullptr;
  eng::RectTransform* m_trans = nullptr;
  float m_MinMoveDis = 0;
  int m_MoveSpeed = 0;
  eng::Vec2 m_DefaultPos;
  int m_NowRowIndex = 0, m_NowColIndex = 0;
  eng::Vec2 m_RegionPos;
  eng::Vec2 m_MaxPos, m_MinPos;
  std::string m_myKey;
  bool m_IsOver = false;
};
