/*
 * Decodes pictures into a bordered pixel buffer and uploads them as GL textures that live as items
 * in the resource cache. Select drives the work: on a cache miss ProduceFrame fills the buffer and
 * BuildItem adds the border, cuts the tiles and uploads them, after which the requested tile is
 * bound. The header and tiling must be set first, because ComputeTiling decides the buffer size.
 * Still pictures hand their buffer to a shared spare pool after the upload, while animations keep
 * theirs because a delta frame builds on the one before. Creating and binding textures is tried a
 * second time after a cache reset.
 */
#include "render/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/gl_caps.h"
#include "engine/log.h"
#include "render/picture_codec.h"
#include "resources/archive_file.h"
#include "resources/resource_manager.h"

namespace {

TTextureCaps g_caps;
TTextureErrorHook g_errorHook = nullptr;

// The GL error of a step: pending errors were cleared before it.
unsigned StepError(const char* step) {
  // glGetError runs even when a hook is installed, so the real error is taken off the queue; a
  // non-zero value from the hook then replaces it.
  unsigned error = glGetError();
  if (g_errorHook) {
    unsigned injected = g_errorHook(step);
    if (injected) error = injected;
  }
  return error;
}

void ClearErrors() {
  // The bound of 16 ends the loop even if glGetError keeps reporting an error, as it can without a
  // current context.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Runs a GL step; on an error resets the cache and tries once more.
template <class Step>
bool WithRetry(const char* stepName, const char* warning, Step step) {
  // The step may run twice, so it has to be repeatable. The cache is reset only after the first
  // failure, to free textures before the second attempt; after the second failure the warning is
  // logged and the caller gets false.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ClearErrors();
    step();
    if (StepError(stepName) == GL_NO_ERROR) return true;
    if (attempt == 0 && HasResourceCache()) ResourceCache().Reset();
  }
  Log(LogWarning, "%s", warning);
  return false;
}

int RoundTextureSize(int size, bool nonPowerOfTwo) {
  // Rounds up to a multiple of 4, so 130 becomes 132; the power-of-two path below turns 130 into
  // 256 and returns at least 2.
  if (nonPowerOfTwo) return (size + 3) / 4 * 4;
  int p = 2;
  while (p < size) p *= 2;
  return p;
}

// Spare pixel buffers, largest last; main thread only, as textures are.
constexpr size_t kSpareBuffers = 4;
constexpr size_t kSpareBytes = 64u << 20;
std::vector<std::vector<uint8_t>>& SpareBuffers() {
  // Allocated once and not destroyed, so a texture that goes away during static destruction can
  // still hand its buffer back.
  static std::vector<std::vector<uint8_t>>& spares = *new std::vector<std::vector<uint8_t>>;
  return spares;
}

size_t SpareBytes() {
  size_t bytes = 0;
  // Counts capacity, not size, since capacity is the memory a spare really occupies.
  for (const std::vector<uint8_t>& b : SpareBuffers()) bytes += b.capacity();
  return bytes;
}

// The smallest spare buffer that holds `size` bytes, moved into `buffer`.
void TakeSpare(std::vector<uint8_t>& buffer, size_t size) {
  std::vector<std::vector<uint8_t>>& spares = SpareBuffers();
  // The list is sorted by ascending capacity, so the first fit is also the tightest. Without a fit
  // the buffer stays as it was and the caller allocates.
  for (size_t i = 0; i < spares.size(); ++i)
    if (spares[i].capacity() >= size) {
      // The caller's smaller storage lands in the list slot and is freed by the erase.
      buffer.swap(spares[i]);
      spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void GiveSpare(std::vector<uint8_t>& buffer) {
  std::vector<std::vector<uint8_t>>& spares = SpareBuffers();
  // A buffer that alone exceeds the byte limit is not pooled; the assignment at the end frees it.
  if (buffer.capacity() > 0 && buffer.capacity() <= kSpareBytes) {
    spares.push_back(std::move(buffer));
    // TakeSpare relies on this order to find the tightest fit, and the trimming below relies on it
    // to drop the smallest first.
    std::sort(spares.begin(), spares.end(),
              [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    // Over the limits the smallest spares go first.
    while (spares.size() > kSpareBuffers || SpareBytes() > kSpareBytes)
      spares.erase(spares.begin());
  }
  // Leaves the caller with an empty buffer, which ProduceFrame reads as the sign that the pixels
  // must be decoded again.
  buffer = std::vector<uint8_t>();
}

const char* FileName(int fileId) {
  if (fileId < 0 || !HasResourceManager()) return "";
  const CResourceFile* file = ResourceManager().File(fileId);
  return file ? file->name.c_str() : "";
}

}  // namespace

TTextureCaps& TextureCaps() { return g_caps; }

size_t SpareDecodeBufferBytes() { return SpareBytes(); }

void ProbeTextureCaps() {
  int size = 0;
  bool nonPowerOfTwo = false;
  ProbeGlCaps(size, nonPowerOfTwo);
  // A probe that reports no size leaves the previous limit in place, so the tiling does not work
  // with a maximum of 0.
  if (size > 0) g_caps.maxTextureSize = size;
  g_caps.nonPowerOfTwo = nonPowerOfTwo;
}

void SetTextureErrorHook(TTextureErrorHook hook) { g_errorHook = hook; }

void RegisterTextureFactories() {
  for (int type : {1, 2, 5, 9}) SetResourceFactory(type, &CResourceTexture::Create);
}

// Returns 0 on failure, after the warning has been logged. `bytes` is written only on success and
// counts 4 bytes per pixel, so 64 x 32 gives 8192.
unsigned GrTextureCreate(int width, int height, const void* pixels, int64_t* bytes) {
  GLuint name = 0;
  if (!WithRetry("glGenTextures", "Second try failed in GrTextureCreate:glGenTextures.",
                 [&] { glGenTextures(1, &name); }))
    return 0;
  bool ok = WithRetry("glBindTexture", "Second try failed in GrTextureCreate:glBindTexture.",
                      [&] { glBindTexture(GL_TEXTURE_2D, name); }) &&
            WithRetry("glTexImage2D", "Second try failed in GrTextureCreate:glTexImage2D.", [&] {
              glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           pixels);
            });
  // Runs on both outcomes, so the new texture does not stay bound.
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!ok) {
    // The name is of no use any more; keep it from leaking.
    glDeleteTextures(1, &name);
    return 0;
  }
  if (bytes) *bytes = int64_t{width} * height * 4;
  return name;
}

CResourceItemTexture::CResourceItemTexture(int tileCount, int64_t size)
    : CResourceItem(size), names_(static_cast<size_t>(tileCount), 0) {}

CResourceItemTexture::~CResourceItemTexture() { Release(true); }

void CResourceItemTexture::Release(bool deleteNames) {
  if (deleteNames) {
    // A name of 0 marks a tile whose texture could not be created, so there is nothing to delete
    // for it.
    for (unsigned name : names_)
      if (name) glDeleteTextures(1, &name);
  }
  names_.clear();
  names_.shrink_to_fit();
}

int CResourceTexture::KindOfType(int fileType) {
  switch (fileType) {
    case 1:
      return KindAnimation;
    case 5:
      return KindSkin;
    case 9:
      return KindBlank;
    default:
      return KindPicture;
  }
}

CResourceTexture::CResourceTexture(int fileId, int kind, int frameCount)
    : CResourceBase(fileId, frameCount), kind_(kind), frameCount_(frameCount) {}

// For pictures without a file, hence the file id -1. A frame count below 1 counts as 1, and more
// than one frame makes it an animation. No buffer is allocated here: ProduceFrame does that when
// the first item is needed.
CResourceTexture::CResourceTexture(const TPictureHeader& header, int frameCount)
    : CResourceBase(-1, frameCount < 1 ? 1 : frameCount),
      kind_(frameCount > 1 ? KindAnimation : KindPicture),
      frameCount_(frameCount < 1 ? 1 : frameCount),
      header_(header),
      inMemory_(true) {
  alphaKind_ = header.alphaKind;
  border_ = TextureCaps().border;
  ComputeTiling();
}

CResourceTexture::~CResourceTexture() { ReleaseBuffer(); }

std::unique_ptr<CResourceBase> CResourceTexture::Create(TResourceSource& source) {
  int kind = KindOfType(source.type);
  if (kind != KindAnimation) {
    auto texture = std::unique_ptr<CResourceTexture>(new CResourceTexture(source.fileId, kind, 1));
    // Init decodes from the source bytes, so they can be released only after it returns.
    texture->Init(source.bytes.get(), source.bytes ? static_cast<size_t>(source.size) : 0);
    source.bytes.reset();
    return texture;
  }
  // The frame count sizes the item slots: read the animation first.
  auto probe = std::unique_ptr<CResourceTexture>(new CResourceTexture(source.fileId, kind, 1));
  // The probe has a single item slot and serves to open the file and learn the frame count; the
  // final texture is then built with the right number of slots.
  probe->archive_ = source.archive;
  probe->offset_ = source.offset;
  probe->stored_ = source.stored;
  probe->fileSize_ = source.size;
  if (!probe->OpenAnimation()) {
    Log(LogFatal, "File '%s' could not be unpacked.", FileName(source.fileId));
    // The caller still gets a texture object with one frame when the animation cannot be opened.
    probe->Init(nullptr, 0);
    return probe;
  }
  auto texture = std::unique_ptr<CResourceTexture>(
      new CResourceTexture(source.fileId, kind, std::max(1, probe->animation_.FrameCount())));
  texture->archive_ = probe->archive_;
  texture->offset_ = probe->offset_;
  texture->stored_ = probe->stored_;
  texture->fileSize_ = probe->fileSize_;
  // Handing over the unpacked file spares a second inflate, because OpenAnimation unpacks only
  // while packedCopy_ is empty.
  texture->packedCopy_ = std::move(probe->packedCopy_);
  texture->OpenAnimation();
  texture->Init(nullptr, 0);
  return texture;
}

bool CResourceTexture::OpenAnimation() {
  // A stored file is read frame by frame straight from the archive. The reader captures the
  // archive and base offset by value, not this texture, and adds the base to offsets that count
  // from the start of the file.
  if (stored_ && archive_) {
    CArchiveFile* archive = archive_;
    uint64_t base = offset_;
    return animation_.Open(
        [archive, base](uint64_t offset, void* dst, size_t size) {
          return archive->ReadAt(base + offset, dst, size);
        },
        static_cast<uint64_t>(fileSize_ > 0 ? fileSize_ : 0));
  }
  // Packed in the archive: frames cannot be read in place, keep the file.
  if (packedCopy_.empty() && archive_ && HasResourceManager()) {
    const CResourceFile* file = ResourceManager().File(FileId());
    if (!file || file->packedSize <= 0) return false;
    std::vector<uint8_t> packed(static_cast<size_t>(file->packedSize));
    if (!archive_->ReadAt(offset_, packed.data(), packed.size())) return false;
    // The output length must match the file size from the archive entry; a mismatch makes the open
    // fail.
    if (!InflateExact(packed.data(), packed.size(),
                      static_cast<size_t>(fileSize_ > 0 ? fileSize_ : 0), packedCopy_))
      return false;
  }
  return animation_.OpenMemory(packedCopy_.data(), packedCopy_.size());
}

// Sets the header, the tiling and the buffer in that order, since each depends on the one before.
// An animation must already be open, as its header and timing are taken from it. Without bytes a
// still picture keeps the default header and a zero-filled buffer.
void CResourceTexture::Init(const uint8_t* bytes, size_t size) {
  // The border enters the tiling, so it is chosen before ComputeTiling runs; skins go without one.
  border_ = kind_ == KindSkin ? 0 : TextureCaps().border;
  header_ = TPictureHeader();
  frameMode_ = 1;
  framePeriod_ = 80;
  currentFrame_ = -1;
  if (kind_ == KindAnimation) {
    header_ = animation_.FirstFrame();
    frameMode_ = animation_.Header().frameMode;
    framePeriod_ = animation_.Header().framePeriod;
  } else if (kind_ == KindBlank) {
    // No picture data: a 1 x 1 opaque white picture.
    header_.drawnWidth = header_.drawnHeight = header_.canvasWidth = header_.canvasHeight = 1;
    header_.pixelWidth = header_.pixelHeight = 1;
  } else if (bytes) {
    ReadPictureHeader(bytes, size, header_);
  }
  alphaKind_ = header_.alphaKind;
  ComputeTiling();
  switch (kind_) {
    case KindPicture:
    case KindSkin:
      AllocateBuffer(0);
      if (bytes) DecodeStored(bytes, size);
      break;
    case KindAnimation:
      AllocateBuffer(0);
      DecodeAnimationFrame(0);
      // Records that the buffer holds frame 0, so a first request for it needs no decoding and
      // frame 1 can be applied directly on top.
      currentFrame_ = 0;
      break;
    default:
      // Filling with 255 sets red, green, blue and alpha alike, which is opaque white.
      AllocateBuffer(255);
      break;
  }
}

void CResourceTexture::ComputeTiling() {
  const TTextureCaps& caps = TextureCaps();
  maxSize_ = caps.maxTextureSize;
  int b = border_;
  // Each tile gives up a border on both sides, so it advances by less than the maximum size: with
  // 1024 and border 1 the step is 1022. The lower limit of 1 keeps the division below valid.
  tileStep_ = std::max(1, maxSize_ - 2 * b);
  int w = std::max<int>(0, header_.pixelWidth), h = std::max<int>(0, header_.pixelHeight);
  auto axis = [&](int pixels, int& tiles, int& last, int& texture) {
    if (pixels + 2 * b > maxSize_) {
      // Rounds up. With the step of 1022, 2000 pixels need (2000 + 1021) / 1022 = 2 tiles and the
      // last one holds 2000 - 1022 = 978 pixels. Its texture is 980 wide with free sizes, or 1024
      // as a power of two.
      tiles = (pixels + tileStep_ - 1) / tileStep_;
      last = pixels - (tiles - 1) * tileStep_;
    } else {
      tiles = 1;
      last = pixels;
    }
    texture = RoundTextureSize(last + 2 * b, caps.nonPowerOfTwo);
  };
  axis(w, tilesX_, lastTileWidth_, textureWidth_);
  axis(h, tilesY_, lastTileHeight_, textureHeight_);
  if (tilesX_ * tilesY_ == 1) {
    // A single tile uses the texture's own pitch and rows, so the buffer can be uploaded without a
    // copy. With several tiles the buffer is just the bordered picture, and BuildItem cuts the
    // tiles out of it.
    pitch_ = static_cast<size_t>(textureWidth_) * 4;
    bufferRows_ = textureHeight_;
  } else {
    pitch_ = static_cast<size_t>(w + 2 * b) * 4;
    bufferRows_ = h + 2 * b;
  }
  bufferSize_ = pitch_ * static_cast<size_t>(bufferRows_);
}

void CResourceTexture::AllocateBuffer(uint8_t fill) {
  if (buffer_.capacity() < bufferSize_) TakeSpare(buffer_, bufferSize_);
  // Overwrites the whole buffer, so pixels left in a spare from another picture do not show
  // through.
  buffer_.assign(bufferSize_, fill);
}

void CResourceTexture::ReleaseBuffer() { GiveSpare(buffer_); }

void CResourceTexture::DecodeStored(const uint8_t* picture, size_t size) {
  // The first picture pixel lies `border_` rows down and `border_` pixels in. A border that leaves
  // no room for pixels skips the decoding.
  size_t start = (pitch_ + 4) * static_cast<size_t>(border_);
  if (start >= buffer_.size()) return;
  DecodePicture(picture, size, buffer_.data() + start, pitch_, buffer_.size() - start);
}

void CResourceTexture::DecodeAnimationFrame(int frame) {
  lastDecoded_.push_back(frame);
  if (inMemory_) {
    DecodeFrame(frame, PictureOrigin());
    return;
  }
  std::vector<uint8_t> picture;
  // A frame that cannot be read leaves the buffer with the pixels it already had.
  if (!animation_.ReadFrame(frame, picture)) return;
  TPictureHeader h;
  if (ReadPictureHeader(picture.data(), picture.size(), h)) alphaKind_ = h.alphaKind;
  DecodeStored(picture.data(), picture.size());
}

void CResourceTexture::DecodeFrame(int, uint8_t*) {}

void CResourceTexture::ProduceFrame(int frame) {
  lastDecoded_.clear();
  switch (kind_) {
    case KindPicture:
    case KindSkin:
      // Init has already decoded a file picture, so its first use takes that buffer as it is.
      // Select releases the buffer after the upload, so a later cache miss reads and decodes the
      // file again.
      if (!buffer_.empty()) return;
      AllocateBuffer(0);
      if (inMemory_) {
        lastDecoded_.push_back(0);
        DecodeFrame(0, PictureOrigin());
      } else if (HasResourceManager()) {
        int size = 0;
        std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(FileId(), &size);
        if (bytes) {
          lastDecoded_.push_back(0);
          DecodeStored(bytes.get(), static_cast<size_t>(size));
        }
      }
      return;
    case KindAnimation:
      if (buffer_.empty()) AllocateBuffer(0);
      // The buffer still holds this frame, so a lost cache item can be rebuilt without decoding.
      if (frame == currentFrame_) return;
      if (inMemory_) {
        DecodeAnimationFrame(frame);
      } else if (frameMode_ == kAnimationWholeFrames || frame == 0) {
        // Cleared first, since decoding a whole frame should not mix with the previous frame's
        // pixels.
        std::fill(buffer_.begin(), buffer_.end(), 0);
        DecodeAnimationFrame(frame);
      } else if (frame != currentFrame_ + 1) {
        // A delta frame out of order: redraw from the first frame.
        std::fill(buffer_.begin(), buffer_.end(), 0);
        // From frame 7, a request for 3 clears the buffer and decodes 0, 1, 2 and then 3. Skipping
        // ahead from 2 to 5 also starts over at 0, while going from 7 to 8 takes the branch below
        // and decodes one frame.
        for (int f = 0; f < frame; ++f) DecodeAnimationFrame(f);
        DecodeAnimationFrame(frame);
      } else {
        DecodeAnimationFrame(frame);
      }
      currentFrame_ = frame;
      return;
    default:
      AllocateBuffer(255);
      return;
  }
}

// Repeats the outermost picture pixels into the border, so linear filtering at the edge blends
// with the same colour and not with empty pixels.
void CResourceTexture::FillBorder() {
  int b = border_;
  int w = std::max<int>(0, header_.pixelWidth), h = std::max<int>(0, header_.pixelHeight);
  if (b <= 0 || w == 0 || h == 0 || buffer_.empty()) return;
  uint8_t* base = buffer_.data();
  size_t rowBytes = static_cast<size_t>(w + 2 * b) * 4;
  for (int y = b; y < b + h; ++y) {
    uint8_t* row = base + static_cast<size_t>(y) * pitch_;
    uint8_t first[4], last[4];
    std::memcpy(first, row + static_cast<size_t>(b) * 4, 4);
    std::memcpy(last, row + static_cast<size_t>(b + w - 1) * 4, 4);
    for (int x = 0; x < b; ++x) {
      std::memcpy(row + static_cast<size_t>(x) * 4, first, 4);
      std::memcpy(row + static_cast<size_t>(b + w + x) * 4, last, 4);
    }
  }
  // The side columns are already filled, so copying full bordered rows fills the corners too.
  for (int y = 0; y < b; ++y) {
    std::memcpy(base + static_cast<size_t>(y) * pitch_, base + static_cast<size_t>(b) * pitch_,
                rowBytes);
    std::memcpy(base + static_cast<size_t>(b + h + y) * pitch_,
                base + static_cast<size_t>(b + h - 1) * pitch_, rowBytes);
  }
}

CResourceItemTexture* CResourceTexture::BuildItem(int frame) {
  FillBorder();
  int tiles = tilesX_ * tilesY_;
  // Tiles before the last one use the full maximum size; only the last column and row use the
  // rounded rest.
  auto tileWidth = [&](int j) { return j == tilesX_ - 1 ? textureWidth_ : maxSize_; };
  auto tileHeight = [&](int r) { return r == tilesY_ - 1 ? textureHeight_ : maxSize_; };
  int64_t size = 0;
  for (int r = 0; r < tilesY_; ++r)
    for (int j = 0; j < tilesX_; ++j) size += int64_t{tileWidth(j)} * tileHeight(r) * 4;
  // Into the cache first, locked: a reset during the upload keeps it (and
  // with it this texture) alive.
  auto owned = std::make_unique<CResourceItemTexture>(tiles, size);
  // The raw pointer stays in use after ownership has moved into the cache, which is why the item
  // is locked before Put and unlocked after the last upload.
  CResourceItemTexture* item = owned.get();
  item->locked = true;
  if (!ResourceCache().Put(*this, frame, std::move(owned))) return nullptr;
  if (tiles == 1) {
    item->names_[0] = GrTextureCreate(textureWidth_, textureHeight_, buffer_.data());
  } else {
    // Large enough for the biggest tile: M wide or high only where there are
    // full tiles in that direction.
    size_t scratchW = static_cast<size_t>(tilesX_ > 1 ? maxSize_ : textureWidth_);
    size_t scratchH = static_cast<size_t>(tilesY_ > 1 ? maxSize_ : textureHeight_);
    std::vector<uint8_t> scratch(scratchW * scratchH * 4);
    int b = border_;
    for (int r = 0; r < tilesY_; ++r)
      for (int j = 0; j < tilesX_; ++j) {
        int texW = tileWidth(j), texH = tileHeight(r);
        int winW = j == tilesX_ - 1 ? lastTileWidth_ + 2 * b : maxSize_;
        int winH = r == tilesY_ - 1 ? lastTileHeight_ + 2 * b : maxSize_;
        // A picture without width or height (a damaged header) has no
        // pixels to copy.
        if (winW > 0 && !scratch.empty() && !buffer_.empty()) {
          // Tiles start one step apart but are wider than the step, so neighbours overlap by two
          // borders. With a maximum of 1024 and border 1, tile 0 covers columns 0 to 1023 of the
          // buffer and tile 1 starts at 1022. Inner tile borders thus hold real neighbouring
          // pixels, which hides the seams under linear filtering.
          const size_t start =
              static_cast<size_t>(r) * tileStep_ * pitch_ + static_cast<size_t>(j) * tileStep_ * 4;
          // Rows of a damaged header may reach past the picture or the tile:
          // only what lies inside both is copied.
          for (int y = 0; y < winH; ++y) {
            const size_t from = start + static_cast<size_t>(y) * pitch_;
            const size_t to = static_cast<size_t>(y) * texW * 4;
            if (from >= buffer_.size() || to >= scratch.size()) break;
            const size_t bytes = std::min(
                {static_cast<size_t>(winW) * 4, buffer_.size() - from, scratch.size() - to});
            std::memcpy(scratch.data() + to, buffer_.data() + from, bytes);
          }
        }
        // Names are stored row by row: in a picture 3 tiles wide, row 1 and column 2 give index 5.
        // Select expects the same numbering.
        item->names_[static_cast<size_t>(r * tilesX_ + j)] =
            GrTextureCreate(texW, texH, scratch.data());
      }
  }
  item->locked = false;
  return item;
}

void CResourceTexture::Select(int frame, int tile) {
  if (frame < 0 || frame >= frameCount_) {
    Log(LogFatal, "Items out of range");
    return;
  }
  auto* item = static_cast<CResourceItemTexture*>(UseItem(frame));
  if (!item) {
    ProduceFrame(frame);
    item = BuildItem(frame);
    // Once uploaded, a still picture can be decoded again from its source. An animation keeps its
    // buffer as the base for the next delta frame.
    if (kind_ != KindAnimation) ReleaseBuffer();
    if (!item) return;
  }
  if (tile < 0 || tile >= tilesX_ * tilesY_) {
    Log(LogFatal, "Textures count out of range.");
    return;
  }
  // A failed bind resets the cache, and the lock keeps this item alive through it so that its name
  // is still valid for the second try.
  item->locked = true;
  unsigned name = item->Name(tile);
  if (name) {
    WithRetry("GrTextureSelect", "Second try failed in GrTextureSelect.",
              [&] { glBindTexture(GL_TEXTURE_2D, name); });
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  GLint filter = linearFilter_ ? GL_LINEAR : GL_NEAREST;
  // Filtering is state of the bound texture, so it is set after the bind; a changed
  // `linearFilter_` takes effect at the next Select.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  item->locked = false;
}

CResourceItemTexture* CResourceTexture::Item(int frame) const {
  return static_cast<CResourceItemTexture*>(ItemAt(frame));
}

uint32_t CResourceTexture::FrameEvent(int frame) const {
  // Events come from the animation file, which in-memory frames do not have.
  if (kind_ != KindAnimation || inMemory_) return 0;
  return animation_.FrameEvent(frame);
}

const char* CResourceTexture::FrameEventSound(int frame) const {
  uint32_t word = FrameEvent(frame);
  return word ? animation_.EventSound(word) : nullptr;
}

void CResourceTexture::Reload() {
  // Drops the cached textures of the frames, so the next Select has to build them from fresh
  // pixels.
  for (int slot = 0; slot < SlotCount(); ++slot)
    if (CResourceItem* item = ItemAt(slot)) ResourceCache().Destroy(item);
  ReleaseBuffer();
  // Marks the released buffer as holding no frame; otherwise ProduceFrame could take a newly
  // cleared buffer for the requested frame.
  currentFrame_ = -1;
  // There is no file to read again: the next Select calls DecodeFrame for new pixels.
  if (inMemory_) return;
  if (kind_ == KindAnimation) {
    // Emptied so that OpenAnimation unpacks the file from the archive again and does not reuse the
    // old copy.
    packedCopy_.clear();
    if (!OpenAnimation()) {
      Log(LogFatal, "File '%s' could not be unpacked.", FileName(FileId()));
      return;
    }
    Init(nullptr, 0);
  } else if (kind_ == KindBlank) {
    Init(nullptr, 0);
  } else if (HasResourceManager()) {
    int size = 0;
    std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(FileId(), &size);
    // If the read fails, Init gets no bytes and sets up the default header.
    Init(bytes.get(), bytes ? static_cast<size_t>(size) : 0);
  }
}
