#pragma once
// The renderer's 3D state: the camera's view and projection, eight light
// slots, the fog and the shadow caster. The camera, light, fog and
// shadow-caster objects of a scene fill it with plain values (the renderer
// knows no record schemas); each frame pushes changed lights to GL and
// every 3D draw loads its matrices through it.
//
// Matrices are TMatrix4 (row vectors, p' = p M): what a column-vector text
// writes as A x B is B.Then(A) here, and the memory is what glLoadMatrixf
// takes. A 3 x 4 track key or a property-file matrix (m11..m43) is the
// same memory as TMatrix4 rows 1 to 4 without their fourth column.

#include "render/matrix4.h"

struct TLightValues {
  float diffuse[4] = {0, 0, 0, 1};  // colour x mult / 255, alpha 1 (above 1 passes as it is)
  float specular[4] = {0, 0, 0, 1};
  float ambient[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 0, 1};  // a positional light
  float attConst = 1, attLinear = 0, attQuadratic = 0;
};

struct TFogValues {
  int type = 0;  // 0 linear, 1 exponential, 2 squared exponential
  float density = 1.0f;
  float start = 50, end = 250;
  float color[4] = {25 / 255.0f, 25 / 255.0f, 25 / 255.0f, 1};
};

enum TLightSlotKind { LightSlotFree = 0, LightSlotLight = 14, LightSlotFog = 23 };

struct TLightSlot {
  const void* owner = nullptr;  // the scene object holding the slot
  int type = LightSlotFree;     // what the owner is: a light, or a fog (never lit)
  TLightValues light;
  bool changed = false;
};

struct TScene3DState {
  static constexpr int kLightSlots = 8;

  bool cameraSet = false;
  TMatrix4 view = TMatrix4::Identity();
  TMatrix4 inverseView = TMatrix4::Identity();
  TMatrix4 projection = TMatrix4::Identity();

  TLightSlot lights[kLightSlots];  // slot numbers 1..8 are lights[0..7]
  bool glLightOn[kLightSlots] = {};

  // A shown Fog object drives the fog; none shown: no fog.
  bool fogEnabled = false;
  TFogValues fog;
  bool fogMode = false;  // matrices split for eye-space lighting and fog

  // The AspectRatio setting as the menu hands it over when it is built.
  bool aspectRatio = false;

  float shadowX = 0, shadowY = 0, shadowZ = 0;
  float shadowColor[4] = {0, 0, 0, 0};
  bool shadowIsPoint = false;
};

TScene3DState& Scene3DState();

// The camera object's Show: the view (and its inverse) and the projection.
void SetCamera(const TMatrix4& view, const TMatrix4& projection);
// Frame step 2: every changed slot becomes its GL light, or switches it off.
void PushLights();
// When a 3D pass begins: GL fog from the fog state, entering or leaving fog
// mode; true when fog is on.
bool SetupFog();
// Before each 3D draw: in fog mode model-view = model then view, projection
// = projection (lights re-sent first when asked); otherwise model-view =
// model, projection = view then projection.
void LoadMatrices(const TMatrix4& model, bool sendLightPositions);
// The camera's matrices for a pass (model = identity).
void LoadCameraMatrices();
// A world point as an integer logical screen point; (0, 0) in the camera
// plane (w = 0).
void WorldToScreen(float x, float y, float z, int& screenX, int& screenY);
