#pragma once
// Texture resources: pictures and animations of the archives (and pictures
// built in memory) as GL textures, cut into tiles where they exceed the
// driver's texture size, each decoded frame a cache item.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/picture_animation.h"
#include "render/picture_header.h"
#include "resources/resource_cache.h"
#include "resources/resource_factory.h"

class CArchiveFile;

// What the driver allows, probed once with the GL context current. Tests
// may lower maxTextureSize to force tiling.
struct TTextureCaps {
  int maxTextureSize = 1024;
  bool nonPowerOfTwo = false;
  int border = 10;  // added on all four sides of every picture but skins
};
TTextureCaps& TextureCaps();
// Reads the driver's caps with the engine's own probe (ProbeGlCaps) and
// applies them as the engine initialisation does.
void ProbeTextureCaps();

// Registers the texture factories for archive file types 1, 2, 5 and 9.
void RegisterTextureFactories();

// Test hook: called before each GL step's error check with the step's name
// ("glGenTextures", "glBindTexture", "glTexImage2D", "GrTextureSelect");
// a non-zero result is taken as that step's GL error.
using TTextureErrorHook = unsigned (*)(const char* step);
void SetTextureErrorHook(TTextureErrorHook hook);

// Pixel buffers of single pictures go back to a small pool once uploaded and
// the next picture takes one that fits, so that a scene entry does not fault
// in fresh pages for every picture. The bytes the pool holds (for tests).
size_t SpareDecodeBufferBytes();

// Makes a GL texture of RGBA bytes; 0 on failure. `bytes` receives
// width * height * 4 on success.
unsigned GrTextureCreate(int width, int height, const void* pixels, int64_t* bytes = nullptr);

// One decoded frame: a GL texture name per tile, in row-major tile order.
class CResourceItemTexture : public CResourceItem {
 public:
  CResourceItemTexture(int tileCount, int64_t size);
  ~CResourceItemTexture() override;
  void Release(bool deleteNames) override;

  unsigned Name(int tile) const {
    return tile >= 0 && tile < static_cast<int>(names_.size()) ? names_[tile] : 0;
  }
  int TileCount() const { return static_cast<int>(names_.size()); }

 private:
  friend class CResourceTexture;
  std::vector<unsigned> names_;
};

class CResourceTexture : public CResourceBase {
 public:
  enum TKind { KindPicture = 0, KindAnimation = 1, KindSkin = 3, KindBlank = 4 };

  // The factory of file types 1, 2, 5 and 9.
  static std::unique_ptr<CResourceBase> Create(TResourceSource& source);
  // An in-memory texture (file id -1): kind 0, or kind 1 when it has more
  // than one frame; DecodeFrame paints its frames.
  CResourceTexture(const TPictureHeader& header, int frameCount = 1);
  ~CResourceTexture() override;

  // Drops every decoded item and the buffer and builds the texture again
  // from its file. Call it on an attached texture.
  void Reload() override;
  // Paints frame `frame` of an in-memory texture at `destination`, the
  // picture's first pixel in the buffer (rows Pitch() bytes apart).
  virtual void DecodeFrame(int frame, uint8_t* destination);

  // Makes sure the frame is decoded and uploaded and binds the tile's
  // texture ("GrTextureSelect").
  void Select(int frame, int tile);
  // The frame's event word; 0 when the texture is not an animation.
  uint32_t FrameEvent(int frame) const;
  // The sound name a frame's event points at, or nullptr.
  const char* FrameEventSound(int frame) const;

  int Kind() const { return kind_; }
  int FrameCount() const { return frameCount_; }
  int FramePeriod() const { return framePeriod_; }
  int FrameMode() const { return frameMode_; }
  int AlphaKind() const { return alphaKind_; }
  const TPictureHeader& Header() const { return header_; }
  int Border() const { return border_; }
  int TilesX() const { return tilesX_; }
  int TilesY() const { return tilesY_; }
  int TileCount() const { return tilesX_ * tilesY_; }
  int TileStep() const { return tileStep_; }  // M - 2b: picture pixels per full tile
  int LastTileWidth() const { return lastTileWidth_; }
  int LastTileHeight() const { return lastTileHeight_; }
  int TextureWidth() const { return textureWidth_; }
  int TextureHeight() const { return textureHeight_; }
  int MaxTextureSize() const { return maxSize_; }
  size_t Pitch() const { return pitch_; }
  size_t BufferSize() const { return bufferSize_; }
  bool HasBuffer() const { return !buffer_.empty(); }
  int CurrentFrame() const { return currentFrame_; }
  bool LinearFilter() const { return linearFilter_; }
  void SetLinearFilter(bool linear) { linearFilter_ = linear; }
  // The frames the last frame change decoded, in order (for inspection).
  const std::vector<int>& LastDecodedFrames() const { return lastDecoded_; }
  // The item of a frame, or nullptr (does not count as a use).
  CResourceItemTexture* Item(int frame) const;

 private:
  CResourceTexture(int fileId, int kind, int frameCount);
  static int KindOfType(int fileType);
  void Init(const uint8_t* bytes, size_t size);
  bool OpenAnimation();
  void ComputeTiling();
  void AllocateBuffer(uint8_t fill);
  // Hands the pixel buffer to the pool of spare buffers.
  void ReleaseBuffer();
  uint8_t* PictureOrigin() { return buffer_.data() + (pitch_ + 4) * static_cast<size_t>(border_); }
  void DecodeStored(const uint8_t* picture, size_t size);
  void DecodeAnimationFrame(int frame);
  void ProduceFrame(int frame);
  void FillBorder();
  CResourceItemTexture* BuildItem(int frame);

  int kind_;
  int frameCount_ = 1;
  int frameMode_ = 1;
  int framePeriod_ = 80;
  int alphaKind_ = 0;
  TPictureHeader header_;
  bool inMemory_ = false;

  // Kind 1: the animation read from the archive (or from its inflated
  // bytes when the archive stores it packed).
  CArchiveFile* archive_ = nullptr;
  uint64_t offset_ = 0;
  bool stored_ = true;
  int fileSize_ = 0;
  std::vector<uint8_t> packedCopy_;
  CAnimationFile animation_;

  int border_ = 0;
  int maxSize_ = 0;
  int tileStep_ = 0;
  int tilesX_ = 1, tilesY_ = 1;
  int lastTileWidth_ = 0, lastTileHeight_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  int bufferRows_ = 0;
  size_t pitch_ = 0;
  size_t bufferSize_ = 0;
  std::vector<uint8_t> buffer_;
  int currentFrame_ = -1;
  bool linearFilter_ = true;
  std::vector<int> lastDecoded_;
};
