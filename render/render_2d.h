#pragma once
// The 2D renderer: a picture or frame animation drawn as textured quads at
// an object transform, with its animation player, clipping, colour with the
// screen fade, blending by the picture's alpha kind, corner deformation and
// repetition.

#include <cstdint>
#include <memory>

#include "render/render_base.h"
#include "render/resource_2d.h"

class CResourceTexture;

// Where the renderer's sounds go: frame events and the playing position of
// a sound that drives the frames. The default is the engine's sound manager.
class IRenderSounds {
 public:
  virtual ~IRenderSounds() = default;
  // Frame event: type 1 play once, 2 play looped, 3 stop; volume in
  // thousandths.
  virtual void FrameEvent(int type, const char* name, int volume) = 0;
  // Milliseconds played of the sound of file `fileId`; -1 when it is not
  // playing.
  virtual int SoundPosition(int fileId) = 0;
};
// Returns the one set before; nullptr restores the sound manager.
IRenderSounds* SetRenderSounds(IRenderSounds* sounds);
IRenderSounds& RenderSounds();

// Play modes.
enum TPlayMode { PlayForward = 0, PlayReverse = 1, PlayPingPong = 2, PlayReversePingPong = 3, PlayOneFrame = 4 };

// The frame animation, kept apart from GL and textures so that its timing
// can be checked on its own. Times are engine milliseconds.
struct TAnimPlayer {
  bool animated = false;
  bool stopped = true;
  bool reverse = false;
  bool pingPong = false;
  bool finished = false;
  int frame = 0;
  int frameCount = 1;
  int period = 80;
  int32_t nextStep = 0;
  int loops = 0;  // remaining; 0 plays endlessly
  int syncSound = -1;  // file id of the sound that drives the frames, or -1
  int syncMsPerFrame = 0;

  // A new picture: frame 0, its period, animated when it has frames to step.
  void Reset(int frames, int framePeriod);
  // Starts playing; false (nothing changes) when not animated. Mode 4 is
  // ShowFrame(loops).
  bool Play(int mode, int loopCount, int32_t now);
  void ShowFrame(int wanted);
  // One update at `now`; true when the frame changed.
  bool Step(int32_t now);
  bool Reached(int wanted) const;
};

// GL blending for a tile: alpha kind 1 premultiplied, 0 opaque, 2 straight;
// `alpha` the drawn alpha.
struct TBlendChoice {
  bool enabled;
  unsigned source, destination;  // GL blend factors when enabled
};
TBlendChoice ChooseBlend(int alphaKind, float alpha);

// The integer part of `v`, saturated to the int range (NaN gives 0): depths
// and clip rectangles come from data and may be anything.
int TruncToInt(double v);

// Row-vector 4x4 matrices in GL memory layout (translation at 12..14).
void MatrixTranslate(float x, float y, float out[16]);
// `a` then `b`.
void MatrixThen(const float a[16], const float b[16], float out[16]);

class CRender2D : public CRenderBase {
 public:
  static constexpr int kPass = 9;
  // Limits on values that come from data: a grid of n x n cells costs n^2
  // x 120 bytes, and every repetition is a draw call per frame.
  static constexpr int kMaxGridSize = 64;
  static constexpr int kMaxRepeat = 256;

  CRender2D();
  // Detaches the file it attached.
  ~CRender2D() override;

  // A texture from elsewhere (file id -1) or attached from `fileId`; the
  // earlier attached file is detached. Resets the animation.
  void SetTexture(CResourceTexture* texture, int fileId = -1);
  // Attaches the picture file and shows it; false when it is no texture.
  bool SetTextureFile(int fileId);
  CResourceTexture* Texture() const { return texture_; }
  int FileId() const { return fileId_; }

  // Depth-sorted placing: layer 0, depth key 1000000 - int(bottomLeft *
  // 1000000), pass 3 before the 3D passes or 7 after them; the quads get the
  // four corner depths.
  void SetDepth(float bottomLeft, float bottomRight, bool before3D, float topLeft, float topRight);

  void Play(int mode, int loops);
  void ShowFrame(int frame);
  bool Reached(int frame) const { return anim_.Reached(frame); }
  void SetSoundSync(int fileId, int msPerFrame) {
    anim_.syncSound = fileId;
    anim_.syncMsPerFrame = msPerFrame;
  }
  TAnimPlayer& Anim() { return anim_; }
  const TAnimPlayer& Anim() const { return anim_; }
  int CurrentFrame() const { return anim_.frame; }

  // Corner offsets (x, y pairs: left-bottom, left-top, right-top,
  // right-bottom) and the grid size (1 .. kMaxGridSize). Only single-tile
  // pictures deform; tiled ones keep their plain quads.
  void SetDeformation(const int offsets[8], int n);
  bool Deformed() const;
  const int* Deformation() const { return deform_; }
  int GridSize() const { return grid_; }
  // Repetition counts across and down, each 1 .. kMaxRepeat.
  void SetRepeat(int across, int down) {
    repeatX_ = across < 1 ? 1 : across > kMaxRepeat ? kMaxRepeat : across;
    repeatY_ = down < 1 ? 1 : down > kMaxRepeat ? kMaxRepeat : down;
  }
  int RepeatX() const { return repeatX_; }
  int RepeatY() const { return repeatY_; }

  // The object transform, picture space to the logical screen (y up).
  void SetTransform(const float matrix[16]);
  const float* Transform() const { return transform_; }

  // The colour drawn: the object's RGBA, times the fade factor when the
  // fade covers its layer.
  void DrawColor(float out[4]) const;
  // The scissor box for the clip rectangle in client pixels (x, y from the
  // bottom left, width, height).
  void ScissorBox(int clientWidth, int clientHeight, int logicalWidth, int logicalHeight, int box[4]) const;

  CResource2D* Quads() const { return quads_.get(); }

  void Update() override;
  void Draw() override;

 private:
  void FireEvent(int frame);
  void RebuildQuads();

  CResourceTexture* texture_ = nullptr;
  int fileId_ = -1;
  std::unique_ptr<CResource2D> quads_;
  float depths_[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-left, bottom-right
  TAnimPlayer anim_;
  float transform_[16];
  int deform_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int grid_ = 1;
  int repeatX_ = 1, repeatY_ = 1;
};
