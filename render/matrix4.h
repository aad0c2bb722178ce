#pragma once
// 4x4 float matrices for node transforms. Points are row vectors (p' = p M),
// so "A then B" is A * B and the translation sits in row 4; the memory
// layout is the one glLoadMatrixf expects.

struct TMatrix4 {
  float m[4][4];

  static TMatrix4 Identity();
  static TMatrix4 Translate(float x, float y, float z = 0.0f);
  static TMatrix4 Scale(float x, float y, float z = 1.0f);
  // Counter-clockwise in screen terms with y down: x' = x cos - y sin,
  // y' = x sin + y cos.
  static TMatrix4 RotateZDegrees(float degrees);

  // `*this` then `next`.
  TMatrix4 Then(const TMatrix4& next) const;
  void TransformPoint(float x, float y, float& outX, float& outY) const;
  const float* Data() const { return &m[0][0]; }
};
