/*
 * Keeps one process-wide 3D state and turns it into fixed-function OpenGL calls. Camera, lights
 * and fog are stored first; PushLights then sends the changed slots, SetupFog chooses how the
 * matrices are split, and LoadMatrices applies that split, so SetupFog has to run before the draws
 * of a pass. The split decides the space GL lights in: world space without fog, camera space with
 * it. While the draw list reports GL as off the GL calls are skipped, but the state is still
 * updated.
 */
#include "render/scene_3d_state.h"

#include <GL/gl.h>

#include "engine/event_queue.h"
#include "render/draw_list.h"

namespace {
// General 4 x 4 inverse: inv receives the adjugate (the transposed cofactors), which is then
// divided by the determinant. No affine shortcut is taken, so a matrix with a projective fourth
// column is inverted too.
TMatrix4 Inverse(const TMatrix4& a) {
  const float* m = a.Data();
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The cofactors are reused: the first row of the input times the first column of the adjugate
  // gives the determinant.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  // A singular matrix yields identity, so the caller gets finite values but no sign of the
  // failure. The test is for exactly 0; a nearly singular matrix is still divided.
  if (det == 0.0f) return TMatrix4::Identity();
  TMatrix4 r;
  for (int i = 0; i < 16; ++i) (&r.m[0][0])[i] = inv[i] / det;
  return r;
}

bool GlOn() { return DrawList().GlEnabled(); }

// GL transforms GL_POSITION by the model-view matrix current at this call and stores the result,
// so the caller must have loaded the right matrix first.
void SendLight(int i, const TLightValues& l) {
  const GLenum light = GLenum(GL_LIGHT0 + i);
  glEnable(GL_LIGHTING);
  glEnable(light);
  glLightfv(light, GL_DIFFUSE, l.diffuse);
  glLightfv(light, GL_SPECULAR, l.specular);
  glLightfv(light, GL_AMBIENT, l.ambient);
  glLightfv(light, GL_POSITION, l.position);
  glLightf(light, GL_CONSTANT_ATTENUATION, l.attConst);
  glLightf(light, GL_LINEAR_ATTENUATION, l.attLinear);
  glLightf(light, GL_QUADRATIC_ATTENUATION, l.attQuadratic);
}

void LoadGl(GLenum mode, const TMatrix4& m) {
  glMatrixMode(mode);
  glLoadMatrixf(m.Data());
}
}  // namespace

TScene3DState& Scene3DState() {
  static TScene3DState state;
  return state;
}

// Only stores; GL sees the camera at the next LoadMatrices. The inverse is computed here once per
// camera change, and is identity when the view cannot be inverted.
void SetCamera(const TMatrix4& view, const TMatrix4& projection) {
  TScene3DState& s = Scene3DState();
  s.view = view;
  s.inverseView = Inverse(view);
  s.projection = projection;
  s.cameraSet = true;
}

void PushLights() {
  TScene3DState& s = Scene3DState();
  const bool gl = GlOn();
  if (gl) {
    // With an identity model-view the light positions are stored untransformed, as world
    // coordinates. That suits the mode without fog, where the model-view holds the model alone;
    // fog mode sends them again in LoadMatrices.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  for (int i = 0; i < TScene3DState::kLightSlots; ++i) {
    TLightSlot& slot = s.lights[i];
    if (!slot.changed) continue;
    slot.changed = false;
    // A fog holds a slot as a light does, but is never lit as one.
    const bool lit = slot.owner && slot.type == LightSlotLight;
    // Remembered so that LoadMatrices re-sends positions for lit slots only.
    s.glLightOn[i] = lit;
    if (!gl) continue;
    if (lit)
      SendLight(i, slot.light);
    else
      glDisable(GLenum(GL_LIGHT0 + i));
  }
}

bool SetupFog() {
  TScene3DState& s = Scene3DState();
  if (!s.fogEnabled) {
    if (GlOn()) glDisable(GL_FOG);
    s.fogMode = false;
    return false;
  }
  if (GlOn()) {
    static const GLint modes[3] = {GL_LINEAR, GL_EXP, GL_EXP2};
    // A type outside 0..2 falls back to linear: 2 gives GL_EXP2, while 3 or -1 gives GL_LINEAR.
    glFogi(GL_FOG_MODE, modes[s.fog.type >= 0 && s.fog.type < 3 ? s.fog.type : 0]);
    glFogf(GL_FOG_DENSITY, s.fog.density);
    glFogf(GL_FOG_START, s.fog.start);
    glFogf(GL_FOG_END, s.fog.end);
    glFogfv(GL_FOG_COLOR, s.fog.color);
    glEnable(GL_FOG);
    // Normals are brought back to unit length after the model-view transform, so a scale in the
    // matrices does not change the brightness.
    glEnable(GL_NORMALIZE);
  }
  s.fogMode = true;
  return true;
}

void LoadMatrices(const TMatrix4& model, bool sendLightPositions) {
  TScene3DState& s = Scene3DState();
  if (!GlOn()) return;
  // GL measures fog by eye-space depth, so the view must then be part of the model-view matrix and
  // not of the projection.
  if (s.fogMode) {
    if (sendLightPositions) {
      // The positions are world coordinates and need the view alone, so they go out before the
      // model is combined with it. GL keeps the transformed result, so later draws under the same
      // camera can pass false.
      LoadGl(GL_MODELVIEW, s.view);
      for (int i = 0; i < TScene3DState::kLightSlots; ++i)
        if (s.glLightOn[i])
          glLightfv(GLenum(GL_LIGHT0 + i), GL_POSITION, s.lights[i].light.position);
    }
    LoadGl(GL_PROJECTION, s.projection);
    LoadGl(GL_MODELVIEW, model.Then(s.view));
  } else {
    // Both splits give the same clip position, since model, view and projection are applied in the
    // same order. The model-view is loaded last in each, which leaves GL_MODELVIEW as the current
    // matrix mode.
    LoadGl(GL_PROJECTION, s.view.Then(s.projection));
    LoadGl(GL_MODELVIEW, model);
  }
}

void LoadCameraMatrices() { LoadMatrices(TMatrix4::Identity(), true); }

void WorldToScreen(float x, float y, float z, int& screenX, int& screenY) {
  const TScene3DState& s = Scene3DState();
  const TMatrix4 m = s.view.Then(s.projection);
  const float p[4] = {x, y, z, 1};
  float clip[4];
  for (int c = 0; c < 4; ++c)
    clip[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + p[3] * m.m[3][c];
  if (clip[3] == 0) {
    screenX = screenY = 0;
    return;
  }
  const TViewState& view = ViewState();
  // Maps -1..1 to 0..width, and y with its sign turned because screen y grows downwards. At 800 x
  // 600, a point with x/w = 0.5 and y/w = 0.5 lands on (600, 150). The cast drops the fraction,
  // and points outside the view are not clamped.
  screenX = int((clip[0] / clip[3] + 1) * view.logicalWidth * 0.5f);
  screenY = int((1 - clip[1] / clip[3]) * view.logicalHeight * 0.5f);
}
