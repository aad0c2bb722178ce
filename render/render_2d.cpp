/*
 * Draws a textured picture, optionally animated, repeated, clipped or deformed, with
 * fixed-function OpenGL. Setting a texture resets the animation player and rebuilds the quads.
 * Update then moves the current frame, by the engine clock or by a sound's playing position, and
 * Draw shows that frame without changing it. Clock-driven frame changes can fire a sound event
 * stored with the frame, which goes to a replaceable sound sink.
 */
#include "render/render_2d.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/sounds.h"
#include "engine/engine_clock.h"
#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/picture_header.h"
#include "render/texture.h"
#include "resources/resource_manager.h"

namespace {

// The default sink. Without a sound system it drops events and reports position -1, which makes
// Update stop a sound-synced animation.
class CSoundManagerSounds : public IRenderSounds {
 public:
  void FrameEvent(int type, const char* name, int volume) override {
    if (HasSounds()) Sounds().SoundAction(type, name, volume);
  }
  int SoundPosition(int fileId) override { return HasSounds() ? Sounds().Position(fileId) : -1; }
};

CSoundManagerSounds g_managerSounds;
IRenderSounds* g_sounds = nullptr;

}  // namespace

// The caller keeps ownership and can hand the returned pointer back later to restore the former
// sink; null selects the default one.
IRenderSounds* SetRenderSounds(IRenderSounds* sounds) {
  IRenderSounds* previous = g_sounds;
  g_sounds = sounds;
  return previous;
}

IRenderSounds& RenderSounds() { return g_sounds ? *g_sounds : g_managerSounds; }

// ---- animation player ----

void TAnimPlayer::Reset(int frames, int framePeriod) {
  // At least one frame, so frameCount - 1 is never negative.
  frameCount = frames < 1 ? 1 : frames;
  period = framePeriod;
  frame = 0;
  animated = frameCount > 1;
  stopped = true;
  reverse = false;
  pingPong = false;
  finished = false;
  loops = 0;
}

// In PlayOneFrame mode loopCount is the frame to show, not a count. The result is true only when
// an animation really started.
bool TAnimPlayer::Play(int mode, int loopCount, int32_t now) {
  if (mode == PlayOneFrame) {
    ShowFrame(loopCount);
    return false;
  }
  if (!animated) return false;
  reverse = mode == PlayReverse || mode == PlayReversePingPong;
  pingPong = mode == PlayPingPong || mode == PlayReversePingPong;
  // A ping-pong loop is two passes, there and back, so 3 loops become 6 passes. Zero means
  // endless, since Step neither decrements it nor stops on it; negative counts are treated the
  // same.
  loops = pingPong ? 2 * loopCount : loopCount;
  if (loops < 0) loops = 0;
  stopped = false;
  finished = false;
  nextStep = now + period;
  frame = reverse ? frameCount - 1 : 0;
  return true;
}

// Stops playback. A negative number picks the last frame, one past the end picks the first.
void TAnimPlayer::ShowFrame(int wanted) {
  if (animated) stopped = true;
  if (wanted < 0)
    frame = frameCount - 1;
  else if (wanted >= frameCount)
    frame = 0;
  else
    frame = wanted;
}

// Moves at most one frame per call and returns true only if the frame changed. With a period of
// 80, a step 100 ms late sets the next one 40 ms ahead.
bool TAnimPlayer::Step(int32_t now) {
  if (!animated || stopped) return false;
  if (now < nextStep) return false;
  int old = frame;
  if (!reverse) {
    int next = frame + 1;
    if (next >= frameCount) {
      finished = true;
      // The last pass ends here, and the frame stays on the one it reached.
      if (loops == 1) {
        stopped = true;
      } else {
        if (loops > 0) --loops;
        if (pingPong)
          reverse = true;  // the frame stays for this step
        else
          frame = 0;
      }
    } else {
      frame = next;
    }
  } else {
    int next = frame - 1;
    if (next < 0) {
      finished = true;
      if (loops == 1) {
        stopped = true;
      } else {
        if (loops > 0) --loops;
        if (pingPong)
          reverse = false;
        else
          frame = frameCount - 1;
      }
    } else {
      frame = next;
    }
  }
  // A ping-pong turn leaves nextStep alone too, so the following call is already due and moves off
  // the end frame.
  if (frame == old) return false;
  // A late step is caught up by at most half a period.
  nextStep = period + now - std::min(period / 2, now - nextStep);
  return true;
}

// A stopped or still picture counts as having reached any frame, so a wait on it ends; -1 is not
// reached while the animation runs.
bool TAnimPlayer::Reached(int wanted) const {
  if (!animated || stopped) return true;
  if (wanted == -1) return false;
  return reverse ? frame <= wanted : frame >= wanted;
}

// ---- helpers ----

TBlendChoice ChooseBlend(int alphaKind, float alpha) {
  if (alphaKind == AlphaPremultiplied)
    return alpha == 1.0f ? TBlendChoice{true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                         : TBlendChoice{true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  // Blending can be skipped only while the object itself is not faded.
  if (alphaKind == AlphaOpaque && alpha == 1.0f) return {false, GL_ONE, GL_ZERO};
  return {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// Converting NaN or an out-of-range double to int is undefined in C++, so NaN gives 0 and the rest
// saturates.
int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(v);
}

void MatrixTranslate(float x, float y, float out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  out[12] = x;
  out[13] = y;
}

// Applies a first, then b, in OpenGL's memory layout. The product is built in r, so out may be the
// same array as a or b.
void MatrixThen(const float a[16], const float b[16], float out[16]) {
  float r[16];
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[row * 4 + k] * b[k * 4 + col];
      r[row * 4 + col] = s;
    }
  std::memcpy(out, r, sizeof r);
}

// ---- renderer ----

CRender2D::CRender2D() : CRenderBase(Renderer2D, kPass, 0, 0) { MatrixTranslate(0, 0, transform_); }

CRender2D::~CRender2D() {
  quads_.reset();
  if (fileId_ >= 0 && HasResourceManager()) ResourceManager().Detach(fileId_);
}

// The file id must come with an attachment already made; this object gives it back on the next
// change or in the destructor. Id -1 means there is nothing to detach.
void CRender2D::SetTexture(CResourceTexture* texture, int fileId) {
  int oldFile = fileId_;
  texture_ = texture;
  fileId_ = texture ? fileId : -1;
  if (oldFile >= 0 && HasResourceManager()) ResourceManager().Detach(oldFile);
  if (texture_)
    anim_.Reset(texture_->FrameCount(), texture_->FramePeriod());
  else
    anim_.Reset(1, 80);
  RebuildQuads();
}

bool CRender2D::SetTextureFile(int fileId) {
  if (fileId < 0 || !HasResourceManager()) return false;
  CResourceBase* resource = ResourceManager().AttachResource(fileId);
  auto* texture = dynamic_cast<CResourceTexture*>(resource);
  if (!texture) {
    // A resource of the wrong type is handed back at once, and the current texture stays.
    if (resource) ResourceManager().Detach(fileId);
    return false;
  }
  SetTexture(texture, fileId);
  return true;
}

void CRender2D::RebuildQuads() {
  quads_.reset();
  if (!texture_) return;
  quads_ = std::make_unique<CResource2D>(QuadGeometryOf(*texture_));
  // New quads know nothing of an earlier SetDepth, so the stored depths are applied again.
  quads_->SetCornerDepths(depths_[0], depths_[1], depths_[2], depths_[3]);
}

void CRender2D::SetDepth(float bottomLeft, float bottomRight, bool before3D, float topLeft, float topRight) {
  double scaled = double(bottomLeft) * 1000000.0;
  if (!(scaled == scaled)) scaled = 0;  // a NaN depth sorts as 0
  // A larger depth gives a smaller key: 0.25 yields 750000. Depth differences below a millionth
  // are lost.
  SetKey(before3D ? 3 : 7, 0, TruncToInt(1000000.0 - std::trunc(scaled)));
  depths_[0] = topLeft;
  depths_[1] = topRight;
  depths_[2] = bottomLeft;
  depths_[3] = bottomRight;
  if (quads_) quads_->SetCornerDepths(topLeft, topRight, bottomLeft, bottomRight);
}

void CRender2D::Play(int mode, int loops) {
  if (mode == PlayOneFrame) {
    ShowFrame(loops);
    return;
  }
  // Step reports only later changes, so the starting frame's event is fired here.
  if (anim_.Play(mode, loops, EngineClock())) FireEvent(anim_.frame);
}

void CRender2D::ShowFrame(int frame) { anim_.ShowFrame(frame); }

void CRender2D::SetDeformation(const int offsets[8], int n) {
  std::memcpy(deform_, offsets, sizeof deform_);
  grid_ = n < 1 ? 1 : n > kMaxGridSize ? kMaxGridSize : n;
}

bool CRender2D::Deformed() const {
  for (int v : deform_)
    if (v != 0) return true;
  return false;
}

void CRender2D::SetTransform(const float matrix[16]) { std::memcpy(transform_, matrix, sizeof transform_); }

void CRender2D::DrawColor(float out[4]) const {
  float f = DrawList().FadeFactor(Layer());
  // The fade scales alpha as well, so Draw blends even an opaque picture while it fades.
  for (int i = 0; i < 4; ++i) out[i] = Color()[i] * f;
}

// Maps the clip rectangle from logical units with y downwards to pixels with y upwards, as
// glScissor expects. With an 800x600 client, a 400x300 logical view and a clip of left 100, top
// 50, right 200, bottom 150, the box is 200, 300, 200, 200.
void CRender2D::ScissorBox(int cw, int ch, int lw, int lh, int box[4]) const {
  if (lw <= 0) lw = 1;
  if (lh <= 0) lh = 1;
  box[0] = TruncToInt(double(cw) * ClipLeft() / lw);
  box[1] = TruncToInt(ch - double(ch) * ClipBottom() / lh);
  box[2] = TruncToInt((double(ClipRight()) - ClipLeft()) * cw / lw);
  box[3] = TruncToInt((double(ClipBottom()) - ClipTop()) * ch / lh);
}

void CRender2D::FireEvent(int frame) {
  if (!texture_) return;
  uint32_t word = texture_->FrameEvent(frame);
  if (word == 0) return;
  const char* name = texture_->FrameEventSound(frame);
  RenderSounds().FrameEvent(FrameEventKind(word), name ? name : "", FrameEventVolume(word));
}

// Sound-synced playback sets the frame directly and fires no frame events.
void CRender2D::Update() {
  if (!anim_.animated || anim_.stopped) return;
  if (anim_.syncSound >= 0) {
    // The frame follows the playing position of the sound.
    int position = RenderSounds().SoundPosition(anim_.syncSound);
    if (position < 0) {
      anim_.stopped = true;
      return;
    }
    // Position 500 at 40 ms per frame gives frame 12; the clamp holds the last frame if the sound
    // runs longer.
    int frame = anim_.syncMsPerFrame > 0 ? position / anim_.syncMsPerFrame : 0;
    anim_.frame = std::clamp(frame, 0, anim_.frameCount - 1);
    return;
  }
  if (anim_.Step(EngineClock())) FireEvent(anim_.frame);
}

void CRender2D::Draw() {
  if (!texture_ || !quads_) return;
  CDrawList& list = DrawList();
  if (!list.GlEnabled()) return;
  const TViewState& view = ViewState();
  int cw = list.ClientWidth(), ch = list.ClientHeight();
  int lw = view.logicalWidth > 0 ? view.logicalWidth : 1, lh = view.logicalHeight > 0 ? view.logicalHeight : 1;
  if (Clip()) {
    int box[4];
    ScissorBox(cw, ch, lw, lh, box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
  } else {
    // GL state persists between draws, so a scissor left on earlier must be switched off.
    glDisable(GL_SCISSOR_TEST);
  }
  float color[4];
  DrawColor(color);
  glColor4f(color[0], color[1], color[2], color[3]);
  glDisable(GL_CULL_FACE);

  // Deformation needs a single-tile texture; with several tiles the plain quads are drawn.
  bool deformed = Deformed() && texture_->TileCount() == 1;
  const TVertexBuffer& buffer = deformed ? quads_->Grid(grid_, deform_) : quads_->Quads();
  BindVertexBuffer(buffer);
  const TPictureHeader& h = texture_->Header();
  // Repetitions sit one canvas apart in picture space (logical units, like
  // the quads), before the object transform applies.
  int stepX = h.canvasWidth, stepY = h.canvasHeight;
  int tiles = texture_->TileCount();
  for (int i = 0; i < repeatY_; ++i)
    for (int j = 0; j < repeatX_; ++j) {
      float shift[16], model[16];
      // With a canvas width of 64 and offsetX 5, the third column (j = 2) starts at 133.
      MatrixTranslate(static_cast<float>(h.offsetX + j * stepX), static_cast<float>(h.offsetY + i * stepY), shift);
      MatrixThen(shift, transform_, model);
      glMatrixMode(GL_MODELVIEW);
      glLoadMatrixf(model);
      for (int t = 0; t < (deformed ? 1 : tiles); ++t) {
        texture_->Select(anim_.frame, t);
        TBlendChoice blend = ChooseBlend(texture_->AlphaKind(), color[3]);
        if (blend.enabled) {
          glEnable(GL_BLEND);
          glBlendFunc(blend.source, blend.destination);
        } else {
          glDisable(GL_BLEND);
        }
        // A tile owns six vertices, two triangles, so tile 2 starts at vertex 12; a deformed grid
        // is drawn whole.
        int first = deformed ? 0 : t * 6, count = deformed ? buffer.count : 6;
        glDrawArrays(GL_TRIANGLES, first, count);
        list.CountDraw(count);
      }
    }
}
