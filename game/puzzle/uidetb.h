// The scratch-off surface on a raw image: an eraser wipes the picture away,
// a draw brush reveals it; on release the visible share of the picture's alpha
// decides whether the surface is complete.
//
// Cost: a dab touches and uploads only the texels under the brush, and the
// visible alpha is kept as a running integer total while texels change, so a
// stroke and the release test cost in proportion to the brush, never to the
// texture.
#pragma once
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class UIDETB : public eng::Component {
 public:
  enum class DrawShape { Diamond = 0, Circle = 1 };
  enum class DrawType { Eraser = 0, Draw = 1 };
  using DrawShapeDelegate = void (UIDETB::*)(eng::Vec2 position);
  using DrawTypeDelegate = void (UIDETB::*)(int& x, int& y);

  DrawShape m_DrawShape = DrawShape::Diamond;
  DrawType m_DrawType = DrawType::Eraser;
  int m_BrushScale = 40;
  float m_CompleteRate = 0.99f;

  void start() override;
  void update() override;
  void onDisable() override;
  unsigned pointerHandlers() const override { return eng::kHandlesDown | eng::kHandlesUp; }
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;

  virtual void Complete() {}
  void InitTex();
  // One dab centred on a point in the element's local coordinates.
  void DrawCircle(eng::Vec2 position);
  void DrawDiamond(eng::Vec2 position);
  // One texel of the working texture.
  void Draw(int& x, int& y);
  void Eraser(int& x, int& y);

  const eng::TexturePtr& m_nowTex() const { return m_nowTex_; }
  const eng::TexturePtr& m_regionTex() const { return m_regionTex_; }
  // Total alpha of the source picture, one unit per fully opaque texel.
  float m_maxAlpha() const { return float(double(m_maxAlphaSum) / 255.0); }
  // Visible share of the picture's alpha, from the running total.
  float VisibleRate() const;
  // The same share summed over every texel: what the running total must equal.
  float ScanVisibleRate() const;
  // Whether the release test passes now.
  bool IsComplete() const;
  bool IsEnter() const { return m_isEnter; }
  int Radius() const { return m_radius; }
  // Texel under a local position (truncated toward zero).
  void LocalToTexel(eng::Vec2 position, int& tx, int& ty) const;

 protected:
  // A screen point in the element's local coordinates, through the canvas camera.
  bool LocalPoint(eng::Vec2 screen, eng::Vec2& local) const;
  void ApplyType(int x, int y) { (this->*m_DrawTypeMethod)(x, y); }
  // The brush's texel operation over texels x0..x1 of row y (all inside the texture).
  void ApplyRow(int y, int x0, int x1);
  void Uploaded(int x0, int y0, int x1, int y1);

  eng::RawImage* m_rawImage = nullptr;
  eng::RectTransform* m_trans = nullptr;
  eng::Canvas* m_canvas = nullptr;
  bool m_isEnter = false;
  int m_radius = 0;
  int m_sqrtRadius = 0;
  eng::Vec2 m_Ratio{1, 1};
  eng::Vec2 m_texSizeHlaf;
  eng::Vec2 m_startPos, m_endPos;
  bool m_isInitedTex = false;
  DrawShapeDelegate m_DrawShapeMethod = &UIDETB::DrawDiamond;
  DrawTypeDelegate m_DrawTypeMethod = &UIDETB::Eraser;

 private:
  eng::TexturePtr m_nowTex_;
  eng::TexturePtr m_regionTex_;
  int64_t m_maxAlphaSum = 0;  // source alpha bytes, summed once
  int64_t m_nowAlphaSum = 0;  // working alpha bytes, kept up to date by Draw and Eraser
};
