#pragma once
// The sub-schemas shared by many object types: colours, 4x3 matrices and the
// header at the start of every animation key.

#include "props/props_schema.h"

// Opaque white by default.
struct TPropsColor {
  uint8_t R, G, B, A;
};
TG_PROPS_SCHEMA(TPropsColor, ';', nullptr,
    TG_PROP(R, Byte, "255"),
    TG_PROP(G, Byte, "255"),
    TG_PROP(B, Byte, "255"),
    TG_PROP(A, Byte, "255"));

// Rows 1 to 3 rotation and scale, row 4 translation; identity by default.
struct TPropsMatrix {
  float m11, m12, m13;
  float m21, m22, m23;
  float m31, m32, m33;
  float m41, m42, m43;
};
TG_PROPS_SCHEMA(TPropsMatrix, ';', nullptr,
    TG_PROP(m11, Float, "1.0"), TG_PROP(m12, Float, "0.0"), TG_PROP(m13, Float, "0.0"),
    TG_PROP(m21, Float, "0.0"), TG_PROP(m22, Float, "1.0"), TG_PROP(m23, Float, "0.0"),
    TG_PROP(m31, Float, "0.0"), TG_PROP(m32, Float, "0.0"), TG_PROP(m33, Float, "1.0"),
    TG_PROP(m41, Float, "0.0"), TG_PROP(m42, Float, "0.0"), TG_PROP(m43, Float, "0.0"));

// The first member of every animation key record.
struct TPropsAnimSetKeyHeader {
  int32_t Time;
  float Transition;
};
TG_PROPS_SCHEMA(TPropsAnimSetKeyHeader, ';', nullptr,
    TG_PROP(Time, Int, "0"),
    TG_PROP(Transition, Float, "1"));
