#pragma once
// What the camera, light, fog and shadow-caster objects hand to the 3D
// renderer: the view and projection, eight light slots and the shadow
// caster. The renderer reads it each frame.

#include "scene/matrix4.h"

class CSceneObject;

struct TLightSlot {
  CSceneObject* owner = nullptr;  // the Light or Fog object holding the slot
  int type = 0;                   // 14 Light, 23 Fog
  const void* record = nullptr;   // its TPropsLight or TPropsFog
  bool changed = false;
};

struct TScene3DState {
  static constexpr int kLightSlots = 8;

  bool cameraSet = false;
  TMatrix4 view;
  TMatrix4 inverseView;
  TMatrix4 projection;

  TLightSlot lights[kLightSlots];  // slot numbers 1..8 are lights[0..7]

  // The AspectRatio setting as the menu hands it over when it is built.
  bool aspectRatio = false;

  float shadowX = 0, shadowY = 0, shadowZ = 0;
  float shadowColor[4] = {0, 0, 0, 0};
  bool shadowIsPoint = false;
};

TScene3DState& Scene3DState();
