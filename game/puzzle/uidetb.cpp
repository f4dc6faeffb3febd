#include "game/puzzle/uidetb.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"

using namespace eng;

namespace {
// Far beyond any texture, yet safe to convert to int and to offset by a radius.
constexpr float kFar = 1.0e8f;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
// Keeps r * r and centre +- r inside int for any template value.
constexpr int kMaxRadius = 1 << 14;
}  // namespace

void UIDETB::start() {
  m_radius = std::clamp(m_BrushScale / 2, 0, kMaxRadius);
  m_sqrtRadius = m_radius * m_radius;
  m_trans = rectTransform();
  if (GameObject* root = GameObject::findInScene("UIRoot")) m_canvas = root->getComponent<Canvas>();
  m_DrawShapeMethod = m_DrawShape == DrawShape::Circle ? &UIDETB::DrawCircle : &UIDETB::DrawDiamond;
  m_DrawTypeMethod = m_DrawType == DrawType::Draw ? &UIDETB::Draw : &UIDETB::Eraser;
  InitTex();
  if (m_regionTex_ && m_trans) {
    Vec2 size = m_trans->size();
    m_Ratio = {size.x != 0 ? float(m_regionTex_->width()) / size.x : 1.0f,
               size.y != 0 ? float(m_regionTex_->height()) / size.y : 1.0f};
  }
}

void UIDETB::InitTex() {
  if (m_isInitedTex) return;
  m_rawImage = getComponent<RawImage>();
  if (!m_rawImage || !m_rawImage->texture()) {
    log::error("UIDETB on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
               "' needs a RawImage with a readable texture");
    return;
  }
  m_regionTex_ = m_rawImage->texture();
  const Texture& src = *m_regionTex_;
  int w = src.width(), h = src.height();
  m_texSizeHlaf = {float(w / 2), float(h / 2)};
  m_nowTex_ = std::make_shared<Texture>(w, h);
  m_nowTex_->name = src.name + " (scratch)";
  m_nowTex_->filterMode = src.filterMode;
  m_nowTex_->wrapMode = src.wrapMode;
  // The surface starts as the opposite of its brush: a draw surface hidden,
  // an eraser surface whole.
  bool startVisible = m_DrawType != DrawType::Draw;
  const uint32_t* in = src.data();
  uint32_t* out = m_nowTex_->data();
  size_t n = size_t(w) * size_t(h);
  m_maxAlphaSum = 0;
  for (size_t i = 0; i < n; ++i) {
    m_maxAlphaSum += Texture::alphaOf(in[i]);
    out[i] = startVisible ? in[i] : (in[i] & kRgbMask);
  }
  m_nowAlphaSum = startVisible ? m_maxAlphaSum : 0;
  m_nowTex_->upload();
  m_rawImage->material().setTexture("_RendTex", m_nowTex_);
  m_isInitedTex = true;
}

void UIDETB::Draw(int& x, int& y) {
  size_t i = size_t(y) * size_t(m_nowTex_->width()) + size_t(x);
  uint32_t& dst = m_nowTex_->data()[i];
  uint32_t s = m_regionTex_->data()[i];
  m_nowAlphaSum += int64_t(Texture::alphaOf(s)) - int64_t(Texture::alphaOf(dst));
  dst = s;
}

void UIDETB::Eraser(int& x, int& y) {
  size_t i = size_t(y) * size_t(m_nowTex_->width()) + size_t(x);
  uint32_t& dst = m_nowTex_->data()[i];
  m_nowAlphaSum -= int64_t(Texture::alphaOf(dst));
  dst = m_regionTex_->data()[i] & kRgbMask;
}

void UIDETB::ApplyRow(int y, int x0, int x1) {
  // The two known brushes get loops the compiler can inline; anything else
  // still goes through the delegate.
  if (m_DrawTypeMethod == &UIDETB::Eraser) {
    for (int x = x0; x <= x1; ++x) Eraser(x, y);
  } else if (m_DrawTypeMethod == &UIDETB::Draw) {
    for (int x = x0; x <= x1; ++x) Draw(x, y);
  } else {
    for (int x = x0; x <= x1; ++x) ApplyType(x, y);
  }
}

void UIDETB::LocalToTexel(Vec2 position, int& tx, int& ty) const {
  // Truncation toward zero, as a plain float-to-int conversion does.
  float fx = std::clamp(position.x * m_Ratio.x + m_texSizeHlaf.x, -kFar, kFar);
  float fy = std::clamp(position.y * m_Ratio.y + m_texSizeHlaf.y, -kFar, kFar);
  tx = std::isnan(fx) ? int(-kFar) : int(fx);
  ty = std::isnan(fy) ? int(-kFar) : int(fy);
}

void UIDETB::Uploaded(int x0, int y0, int x1, int y1) {
  if (x1 >= x0 && y1 >= y0) m_nowTex_->uploadRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  m_rawImage->material().setTexture("_RendTex", m_nowTex_);
}

// Despite the name, a filled axis-aligned square of (2r + 1) x (2r + 1) texels.
void UIDETB::DrawDiamond(Vec2 position) {
  if (!m_isInitedTex) return;
  int tx, ty;
  LocalToTexel(position, tx, ty);
  int r = m_radius;
  int x0 = std::max(tx - r, 0), x1 = std::min(tx + r, m_nowTex_->width() - 1);
  int y0 = std::max(ty - r, 0), y1 = std::min(ty + r, m_nowTex_->height() - 1);
  if (x0 <= x1)
    for (int y = y0; y <= y1; ++y) ApplyRow(y, x0, x1);
  Uploaded(x0, y0, x1, y1);
}

// The texels whose offset (i, j) from the centre has i*i + j*j <= r*r.
void UIDETB::DrawCircle(Vec2 position) {
  if (!m_isInitedTex) return;
  int tx, ty;
  LocalToTexel(position, tx, ty);
  int r = m_radius, w = m_nowTex_->width(), h = m_nowTex_->height();
  int bx0 = w, by0 = h, bx1 = -1, by1 = -1;
  for (int j = -r; j <= r; ++j) {
    int y = ty + j;
    if (y < 0 || y >= h) continue;
    // Widest i with i*i <= r*r - j*j, found exactly in integers.
    int room = m_sqrtRadius - j * j;
    int iw = int(std::sqrt(double(room)));
    while (iw * iw > room) --iw;
    while ((iw + 1) * (iw + 1) <= room) ++iw;
    int x0 = std::max(tx - iw, 0), x1 = std::min(tx + iw, w - 1);
    if (x0 > x1) continue;
    ApplyRow(y, x0, x1);
    bx0 = std::min(bx0, x0);
    bx1 = std::max(bx1, x1);
    by0 = std::min(by0, y);
    by1 = std::max(by1, y);
  }
  Uploaded(bx0, by0, bx1, by1);
}

bool UIDETB::LocalPoint(Vec2 screen, Vec2& local) const {
  const Camera* cam = m_canvas ? m_canvas->worldCamera() : &view::camera();
  return screenPointToLocalPointInRectangle(m_trans, screen, cam, local);
}

void UIDETB::onPointerDown(const PointerEvent& e) {
  if (m_trans && LocalPoint(e.position, m_startPos)) (this->*m_DrawShapeMethod)(m_startPos);
  m_isEnter = true;
}

void UIDETB::update() {
  if (!m_isEnter || !m_trans) return;
  if (LocalPoint(input::pointerPosition(), m_endPos)) {
    // The stroke is always square dabs, at the finger and half-way back.
    DrawDiamond(m_endPos);
    DrawDiamond((m_startPos + m_endPos) * 0.5f);
  }
  m_startPos = m_endPos;
}

void UIDETB::onDisable() {
  // A surface hidden mid-stroke never hears the release: do not keep painting
  // under a finger that is gone once it shows again.
  m_isEnter = false;
}

float UIDETB::VisibleRate() const {
  if (m_maxAlphaSum <= 0) return 0;
  return float(double(m_nowAlphaSum) / double(m_maxAlphaSum));
}

float UIDETB::ScanVisibleRate() const {
  if (!m_nowTex_ || m_maxAlphaSum <= 0) return 0;
  int64_t sum = 0;
  const uint32_t* p = m_nowTex_->data();
  size_t n = size_t(m_nowTex_->width()) * size_t(m_nowTex_->height());
  for (size_t i = 0; i < n; ++i) sum += Texture::alphaOf(p[i]);
  return float(double(sum) / double(m_maxAlphaSum));
}

bool UIDETB::IsComplete() const {
  // A picture without any alpha has no share to measure: never complete.
  if (!m_isInitedTex || m_maxAlphaSum <= 0) return false;
  float f = VisibleRate();
  return m_DrawType == DrawType::Draw ? f > m_CompleteRate : f < 1.0f - m_CompleteRate;
}

void UIDETB::onPointerUp(const PointerEvent&) {
  m_isEnter = false;
  // Runs on every release: a complete surface completes again each time.
  if (IsComplete()) Complete();
}

namespace {
const bool kRegistered = [] {
  registerEnum<UIDETB::DrawShape>("DrawShape", {{"Diamond", 0}, {"Circle", 1}});
  registerEnum<UIDETB::DrawType>("DrawType", {{"Eraser", 0}, {"Draw", 1}});
  TypeBuilder<UIDETB>("UIDETB")
      .field("m_DrawShape", &UIDETB::m_DrawShape)
      .field("m_DrawType", &UIDETB::m_DrawType)
      .field("m_BrushScale", &UIDETB::m_BrushScale)
      .field("m_CompleteRate", &UIDETB::m_CompleteRate)
      .readonly("m_maxAlpha", [](UIDETB* u) { return u->m_maxAlpha(); })
      .readonly("m_isEnter", [](UIDETB* u) { return u->IsEnter(); })
      .readonly("VisibleRate", [](UIDETB* u) { return u->VisibleRate(); })
      .readonly("IsComplete", [](UIDETB* u) { return u->IsComplete(); });
  return true;
}();
}  // namespace
