// Small value types shared by every engine module.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

// Arithmetic works per component with no check for a zero divisor, and == compares floats exactly,
// so results that differ only by rounding are unequal.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

// t is not clamped, so values outside 0..1 run past the end points: from 10 to 20, t = 1.5 gives
// 25.
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // Tints per channel, alpha included; multiplying by white() changes nothing.
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

inline Color lerp(const Color& a, const Color& b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y = lower-left corner (y up)
  // All four edges count as inside, so two rects that share an edge both contain the points on it.
  // A negative w or h contains nothing.
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + w, y + h}; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Order matters: translate({10, 0}) * scale({2, 2}) takes (1, 1) to (12, 2), while the reverse
  // product takes it to (22, 2).
  Affine operator*(const Affine& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float det() const { return a * d - b * c; }
  // Returns false and leaves out untouched when the determinant is near zero. out must not be this
  // same object, since a to d are still read after out's fields are first written.
  bool invert(Affine& out) const {
    float dt = det();
    if (std::fabs(dt) < 1e-12f) return false;
    float id = 1.0f / dt;
    out.a = d * id; out.b = -b * id; out.c = -c * id; out.d = a * id;
    // The inverse offset is the old one negated and passed through the inverted matrix: scale 2
    // with tx = 10 gives -(0.5 * 10) = -5.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
  static Affine translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Positive angles turn counter-clockwise with y up: rotate(90) takes (1, 0) to (0, 1), give or
  // take rounding.
  static Affine rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Rotation angle of the x axis, degrees, in [0, 360).
  float angle() const {
    // (a, b) is where the x axis lands, so a positive scale leaves the angle alone.
    float deg = std::atan2(b, a) * 180.0f / 3.14159265358979f;
    if (deg < 0) deg += 360.0f;
    return deg;
  }
};

// Normalises an angle in degrees to [0, 360).
inline float wrapDegrees(float deg) {
  // fmod keeps the sign of its input: -370 gives -10, which the next step lifts to 350.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360 in a float; this brings it back to
  // 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace eng
