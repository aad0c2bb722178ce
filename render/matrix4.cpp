/*
 * Builds and combines the matrices that place things in the 2D plane, with the translation in the
 * last row.
 */
#include "render/matrix4.h"

#include <cmath>

TMatrix4 TMatrix4::Identity() {
  TMatrix4 r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

TMatrix4 TMatrix4::Translate(float x, float y, float z) {
  TMatrix4 r = Identity();
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

TMatrix4 TMatrix4::Scale(float x, float y, float z) {
  TMatrix4 r = Identity();
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

TMatrix4 TMatrix4::RotateZDegrees(float degrees) {
  double radians = degrees * 3.14159265358979323846 / 180.0;
  float c = static_cast<float>(std::cos(radians));
  float s = static_cast<float>(std::sin(radians));
  TMatrix4 r = Identity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// Order matters: Translate(10, 0) then Scale(2, 2) puts the origin at x = 20, the reverse at x =
// 10.
TMatrix4 TMatrix4::Then(const TMatrix4& next) const {
  TMatrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * next.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

// Takes z as 0 and w as 1, so the third row drops out; there is no perspective divide.
void TMatrix4::TransformPoint(float x, float y, float& outX, float& outY) const {
  outX = x * m[0][0] + y * m[1][0] + m[3][0];
  outY = x * m[0][1] + y * m[1][1] + m[3][1];
}
