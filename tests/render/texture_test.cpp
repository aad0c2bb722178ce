// Texture resources: tiling arithmetic, the kinds from their file types,
// animation frames read from an archive, and upload and selection against a
// real GL context (SDL's offscreen driver on Mesa).

#include "render/texture.h"

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl_caps.h"
#include "render/picture_codec.h"
#include "resources/resource_manager.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

// The GL driver keeps allocations of its own until exit.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its name and reads one suppression pattern per line.
  return "leak:libGLX_mesa\nleak:libgallium\nleak:_dri.so\nleak:libLLVM\nleak:libglapi\nleak:"
         "libSDL2\n";
}

// The engine's calls of glGetString come here: a test can hand it an
// extension string of its own; everything else goes to the driver.
namespace {
// While this is null, the driver's own extension string is returned.
const char* g_fakeExtensions = nullptr;
}
// A definition in the executable comes before the one in the shared GL library, so calls bound at
// load time land here.
extern "C" const GLubyte* glGetString(GLenum name) {
  if (name == GL_EXTENSIONS && g_fakeExtensions)
    return reinterpret_cast<const GLubyte*>(g_fakeExtensions);
  using TGetString = const GLubyte* (*)(GLenum);
  // RTLD_NEXT looks for the next definition after this one, the library's. Calling glGetString by
  // name would only come back to this function.
  static const auto real = reinterpret_cast<TGetString>(dlsym(RTLD_NEXT, "glGetString"));
  return real ? real(name) : nullptr;
}

namespace {

// Every pixel is opaque and depends on its position, so a shifted or swapped tile shows up in the
// comparison. The salt makes pictures of the same size differ.
TRgbaImage Pattern(int w, int h, unsigned salt) {
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = uint8_t(x * 5 + salt), p[1] = uint8_t(y * 7), p[2] = uint8_t((x ^ y) + salt * 3),
      p[3] = 255;
    }
  return img;
}

std::vector<uint8_t> Rle(const TRgbaImage& img) {
  TPictureEncodeOptions o;
  // Without cropping, the encoded picture keeps the size it was given even where its edges are
  // clear.
  o.crop = false;
  return EncodePicture(img, o);
}

// The picture as the decoder gives it, w x h RGBA.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& pic, int w, int h) {
  // The tests compare textures with this and not with the source, because the run-length codec
  // changes low colour bits.
  std::vector<uint8_t> out(size_t(w) * h * 4, 0);
  DecodePicture(pic.data(), pic.size(), out.data(), size_t(w) * 4, out.size());
  return out;
}

// The picture with a border of b repeated edge pixels, (w + 2b) x (h + 2b).
std::vector<uint8_t> Bordered(const std::vector<uint8_t>& px, int w, int h, int b) {
  int W = w + 2 * b;
  std::vector<uint8_t> out(size_t(W) * (h + 2 * b) * 4);
  for (int y = 0; y < h + 2 * b; ++y)
    for (int x = 0; x < W; ++x) {
      // Clamping repeats the edges. With w = 30 and b = 10, columns 0 to 10 all read source column
      // 0, and column 45 reads 29 instead of 35.
      int sx = std::clamp(x - b, 0, w - 1), sy = std::clamp(y - b, 0, h - 1);
      std::memcpy(&out[(size_t(y) * W + x) * 4], &px[(size_t(sy) * w + sx) * 4], 4);
    }
  return out;
}

TPictureHeader SizedHeader(int w, int h) {
  TPictureHeader hd;
  hd.pixelWidth = int16_t(w), hd.pixelHeight = int16_t(h);
  hd.drawnWidth = int16_t(w), hd.drawnHeight = int16_t(h);
  return hd;
}

// Restores the driver values after each test.
class CCapsGuard {
 public:
  // TextureCaps() returns a reference to shared values that the tests overwrite, so they are saved
  // here and put back when the guard goes.
  CCapsGuard() : saved_(TextureCaps()) {}
  ~CCapsGuard() { TextureCaps() = saved_; }

 private:
  TTextureCaps saved_;
};

TEST(TextureTiling, TileCountsAndTextureSizes) {
  CCapsGuard guard;
  // A tile carries M - 20 picture pixels, the rest being its two borders. For 100 x 50 with M = 64
  // a tile holds 44: 100 = 44 + 44 + 12 gives three columns, the last 12 wide. Its texture needs
  // 12 + 20 = 32.
  struct Case {
    int w, h, max;
    // Without this the last tile's texture is rounded up to a power of two, and with it to a
    // multiple of 4. A height of 6 + 20 = 26 becomes 32 or 28. Even an empty picture has one tile.
    bool npot;
    int tilesX, lastW, texW, tilesY, lastH, texH;
  } cases[] = {
      {1004, 10, 1024, false, 1, 1004, 1024, 1, 10, 32},  // M - 20 fits one tile
      {1005, 10, 1024, false, 2, 1, 32, 1, 10, 32},       // one more: a column of 1 pixel
      {2008, 10, 1024, false, 2, 1004, 1024, 1, 10, 32},  // 2 x T: two full columns
      {300, 200, 1024, false, 1, 300, 512, 1, 200, 256},
      {300, 200, 1024, true, 1, 300, 320, 1, 200, 220},
      {100, 50, 64, false, 3, 12, 32, 2, 6, 32},
      {100, 50, 64, true, 3, 12, 32, 2, 6, 28},
      {0, 0, 64, false, 1, 0, 32, 1, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.w << "x" << c.h << " M " << c.max << (c.npot ? " npot" : ""));
    // The driver values are set before the texture is built, so that its layout follows them.
    TextureCaps() = {c.max, c.npot, 10};
    CResourceTexture t(SizedHeader(c.w, c.h));
    EXPECT_EQ(t.TilesX(), c.tilesX);
    EXPECT_EQ(t.LastTileWidth(), c.lastW);
    EXPECT_EQ(t.TextureWidth(), c.texW);
    EXPECT_EQ(t.TilesY(), c.tilesY);
    EXPECT_EQ(t.LastTileHeight(), c.lastH);
    EXPECT_EQ(t.TextureHeight(), c.texH);
    bool one = c.tilesX * c.tilesY == 1;
    // A single tile is decoded straight into a buffer shaped like its texture. Several tiles share
    // one buffer holding the whole bordered picture: for 100 x 50 that is 120 * 4 = 480 bytes a
    // row and 70 rows.
    EXPECT_EQ(t.Pitch(), one ? size_t(c.texW) * 4 : size_t(c.w + 20) * 4);
    EXPECT_EQ(t.BufferSize(), t.Pitch() * size_t(one ? c.texH : c.h + 20));
  }
}

TEST(TextureKinds, FromTheirFileTypes) {
  CCapsGuard guard;
  TextureCaps() = {1024, false, 10};
  TRgbaImage skin = Pattern(256, 256, 1);
  std::vector<uint8_t> pic = Rle(skin);
  struct Case {
    // With the 10-pixel border a 256-pixel picture needs 276 and so a 512 texture. Type 5 has no
    // border and stays at 256. Type 9 gets 32 whatever its picture's size.
    int type, kind, border, texW;
  } cases[] = {{2, 0, 10, 512}, {5, 3, 0, 256}, {9, 4, 10, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TResourceSource src;
    src.fileId = -1;
    src.type = c.type;
    src.size = int(pic.size());
    src.bytes.reset(new uint8_t[pic.size() + 1]);
    std::memcpy(src.bytes.get(), pic.data(), pic.size());
    std::unique_ptr<CResourceBase> base = CResourceTexture::Create(src);
    auto* t = static_cast<CResourceTexture*>(base.get());
    EXPECT_FALSE(src.bytes) << "the source bytes are freed";
    EXPECT_EQ(t->Kind(), c.kind);
    EXPECT_EQ(t->Border(), c.border);
    EXPECT_EQ(t->TextureWidth(), c.texW);
    EXPECT_EQ(t->FrameCount(), 1);
    // A still picture has no period of its own and reports 80.
    EXPECT_EQ(t->FramePeriod(), 80);
    EXPECT_EQ(t->FrameEvent(0), 0u);
    ASSERT_TRUE(t->HasBuffer());
  }
}

// A hidden window with a GL 2.1 compatibility context for the whole suite.
class TextureGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    window_ = SDL_CreateWindow("texture test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    // Needs a current GL context, which SDL_GL_CreateContext has just provided.
    ProbeTextureCaps();
    probed_ = TextureCaps();
  }
  // The window and context stay until exit: unloading the GL driver would
  // hide its own allocations' origins from the leak checker.
  static void TearDownTestSuite() {}
  void SetUp() override {
    // If the suite's set-up made no context, each test stops here instead of calling GL without
    // one.
    ASSERT_NE(context_, nullptr);
    TextureCaps() = probed_;
    TestPlatformInstance()->debugLines.clear();
    cache_ = std::make_unique<CResourceCache>(50000000);
    RegisterTextureFactories();
  }
  void TearDown() override {
    SetTextureErrorHook(nullptr);
    // The manager goes before the cache, since its textures still have their items there.
    manager_.reset();
    cache_.reset();
    TextureCaps() = probed_;
  }

  // Opens a new archive of `entries` (dropping the previous one and its
  // textures) and returns the texture of `name`.
  CResourceTexture* Attach(const std::vector<TArchiveEntry>& entries, const std::string& name) {
    std::string error;
    EXPECT_TRUE(WriteFileBytes(dir_.path() + "/resource.res", WriteArchive({}, entries), error))
        << error;
    // This ends the textures of the previous archive, so pointers from an earlier Attach must not
    // be used any more.
    manager_.reset();
    manager_ = std::make_unique<CResourceManager>();
    TArchiveSpec archive{"resource.res", 0};
    manager_->Open(dir_.path() + "/", &archive, 1, 1920, 1200);
    int id = manager_->FindFile(name.c_str());
    EXPECT_GE(id, 0);
    return static_cast<CResourceTexture*>(manager_->AttachResource(id));
  }

  // The RGBA texels of the texture bound to GL_TEXTURE_2D.
  static std::vector<uint8_t> BoundTexels(int& w, int& h) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    // Rows are packed without padding, so texel x,y is found at (y * w + x) * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }
  static GLint Bound() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
  }
  static bool Logged(const std::string& line) {
    const auto& lines = TestPlatformInstance()->debugLines;
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  static SDL_Window* window_;
  static SDL_GLContext context_;
  static TTextureCaps probed_;
  CTempDir dir_;
  std::unique_ptr<CResourceCache> cache_;
  std::unique_ptr<CResourceManager> manager_;
};
SDL_Window* TextureGl::window_ = nullptr;
SDL_GLContext TextureGl::context_ = nullptr;
TTextureCaps TextureGl::probed_;

TEST_F(TextureGl, DriverProbe) {
  EXPECT_GE(probed_.maxTextureSize, 1024);
  EXPECT_EQ(probed_.border, 10);
}

// The textures' probe reads the extension string as the engine's start-up
// does: four names, whole tokens only.
TEST_F(TextureGl, TheProbeReadsExtensionsAsTheGameDoes) {
  const char* cases[] = {
      "GL_EXT_bgra GL_ARB_texture_non_power_of_two",
      "GL_OES_texture_npot",
      "GL_EXT_bgra\tGL_APPLE_texture_2D_limited_npot",
      "GL_ARB_texture_non_power_of_two_extra",
      "GL_EXT_bgra",
  };
  for (const char* extensions : cases) {
    // The fake string is in place only during the probe; every later query gets the driver's
    // answer again.
    g_fakeExtensions = extensions;
    ProbeTextureCaps();
    g_fakeExtensions = nullptr;
    // The expected value comes from the engine's own start-up function, so the test holds the two
    // readings together and does not repeat the list of names.
    EXPECT_EQ(TextureCaps().nonPowerOfTwo, HasNonPowerOfTwoExtension(extensions)) << extensions;
  }
  // Faking the extension string must leave the maximum size as the driver reports it.
  EXPECT_EQ(TextureCaps().maxTextureSize, probed_.maxTextureSize);
}

TEST_F(TextureGl, TiledUploadMatchesTheBorderedPicture) {
  struct Case {
    int w, h;
    bool npot;
    int tilesX, tilesY;
  } cases[] = {
      {100, 50, false, 3, 2}, {100, 50, true, 3, 2}, {100, 20, false, 3, 1}, {30, 90, true, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.npot ? " npot" : ""));
    TextureCaps() = {64, c.npot, 10};
    std::vector<uint8_t> pic = Rle(Pattern(c.w, c.h, 3));
    CResourceTexture* t = Attach({{"\\T.pic", 2, {{pic, true}}}}, "\\T.pic");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->TilesX(), c.tilesX);
    ASSERT_EQ(t->TilesY(), c.tilesY);
    std::vector<uint8_t> expect = Bordered(Decoded(pic, c.w, c.h), c.w, c.h, 10);
    // T is the part of a 64-pixel tile that is not border, 64 - 20 = 44, and also the distance
    // between the starts of neighbouring tiles.
    const int W = c.w + 20, T = 44;
    int64_t size = 0;
    for (int tile = 0; tile < c.tilesX * c.tilesY; ++tile) {
      SCOPED_TRACE(tile);
      t->Select(0, tile);
      CResourceItemTexture* item = t->Item(0);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(Bound(), GLint(item->Name(tile)));
      // Tiles are numbered row by row, so with three columns tile 4 is row 1, column 1.
      int r = tile / c.tilesX, j = tile % c.tilesX, w = 0, h = 0;
      bool lastX = j == c.tilesX - 1, lastY = r == c.tilesY - 1;
      std::vector<uint8_t> texels = BoundTexels(w, h);
      // Tiles inside the picture fill the largest texture; only the last column and row use the
      // smaller size.
      EXPECT_EQ(w, lastX ? t->TextureWidth() : 64);
      EXPECT_EQ(h, lastY ? t->TextureHeight() : 64);
      size += int64_t(w) * h * 4;
      // Only the part covered by the picture and its border is compared. The padding after it,
      // such as rows 26 to 31 of a 32-high texture, is left out.
      int winW = lastX ? t->LastTileWidth() + 20 : 64, winH = lastY ? t->LastTileHeight() + 20 : 64;
      for (int y = 0; y < winH; ++y)
        for (int x = 0; x < winW; ++x)
          ASSERT_EQ(std::memcmp(&texels[(size_t(y) * w + x) * 4],
                                &expect[(size_t(r * T + y) * W + j * T + x) * 4], 4),
                    0)
              << "texel " << x << "," << y;
    }
    EXPECT_FALSE(t->HasBuffer()) << "kind 0 frees its buffer once uploaded";
    // Size in the cache: the sum of the tiles' texture sizes.
    EXPECT_EQ(t->Item(0)->Size(), size);
    // Tile numbers run from 0 to the tile count less one, so both neighbours of that range must
    // end in the fatal error.
    EXPECT_FATAL(t->Select(0, c.tilesX * c.tilesY), "Textures count out of range.");
    EXPECT_FATAL(t->Select(0, -1), "Textures count out of range.");
  }
}

TEST_F(TextureGl, AReusedPixelBufferHoldsNothingOfTheLastPicture) {
  TextureCaps() = {1024, true, 10};
  // An opaque picture, then a sprite of the same size whose left half is
  // clear (skipped by its codes): the sprite takes the buffer the first
  // one left and must still show nothing but itself.
  TRgbaImage sprite = Pattern(40, 30, 5);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) std::memset(sprite.At(x, y), 0, 4);
  std::vector<uint8_t> opaque = Rle(Pattern(40, 30, 1)), clear = Rle(sprite);
  // Both pictures are in one archive, because a second Attach would drop the first texture.
  const std::vector<TArchiveEntry> entries = {{"\\A.pic", 2, {{opaque, true}}},
                                              {"\\B.pic", 2, {{clear, true}}}};
  CResourceTexture* a = Attach(entries, "\\A.pic");
  ASSERT_NE(a, nullptr);
  // Earlier tests may have left spare buffers behind, so only the change from this value counts.
  const size_t before = SpareDecodeBufferBytes();
  // Uploading the still picture releases its pixel buffer, which goes to the spare store.
  a->Select(0, 0);
  EXPECT_GE(SpareDecodeBufferBytes(), before + a->BufferSize()) << "the buffer is kept";
  const size_t kept = SpareDecodeBufferBytes();
  const int id = manager_->FindFile("\\B.pic");
  // A still picture is decoded when it is created, so this call already takes a buffer from the
  // store.
  CResourceTexture* b = static_cast<CResourceTexture*>(manager_->AttachResource(id));
  ASSERT_NE(b, nullptr);
  EXPECT_LT(SpareDecodeBufferBytes(), kept) << "the sprite took the spare buffer";
  b->Select(0, 0);
  int w = 0, h = 0;
  std::vector<uint8_t> texels = BoundTexels(w, h);
  ASSERT_EQ(w, b->TextureWidth());
  std::vector<uint8_t> expect = Bordered(Decoded(clear, 40, 30), 40, 30, 10);
  // The bordered picture is 60 x 50. Its codes write nothing for the clear left half, so a buffer
  // that was not cleared would show the opaque picture there.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(std::memcmp(&texels[(size_t(y) * w + x) * 4], &expect[(size_t(y) * 60 + x) * 4], 4),
                0)
          << x << "," << y;
}

TEST_F(TextureGl, SingleTileWithBorderAndSelectState) {
  TextureCaps() = {1024, false, 10};
  TRgbaImage img = Pattern(30, 20, 9);
  std::vector<uint8_t> pic = Rle(img);
  CResourceTexture* t = Attach({{"\\S.pic", 2, {{pic, true}}}}, "\\S.pic");
  ASSERT_NE(t, nullptr);
  t->Select(0, 0);
  int w = 0, h = 0;
  std::vector<uint8_t> texels = BoundTexels(w, h);
  // 30 + 20 = 50 and 20 + 20 = 40 both round up to 64. The loops below compare only the 50 x 40
  // part that holds the picture and border.
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  std::vector<uint8_t> expect = Bordered(Decoded(pic, 30, 20), 30, 20, 10);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x)
      ASSERT_EQ(
          std::memcmp(&texels[(size_t(y) * 64 + x) * 4], &expect[(size_t(y) * 50 + x) * 4], 4), 0)
          << x << "," << y;
  GLint env = 0, minF = 0, magF = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minF);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magF);
  EXPECT_EQ(env, GL_MODULATE);
  EXPECT_EQ(minF, GL_LINEAR);
  EXPECT_EQ(magF, GL_LINEAR);
  // The filter is asked for again after another Select, which is the call that sets it on the
  // bound texture.
  t->SetLinearFilter(false);
  t->Select(0, 0);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minF);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magF);
  EXPECT_EQ(minF, GL_NEAREST);
  EXPECT_EQ(magF, GL_NEAREST);
  // A still picture has frame 0 only.
  EXPECT_FATAL(t->Select(1, 0), "Items out of range");
}

TEST_F(TextureGl, EvictedFrameIsReadAgainAndReleaseKeepsNames) {
  TextureCaps() = {1024, true, 10};
  std::vector<uint8_t> pic = Rle(Pattern(40, 40, 2));
  CResourceTexture* t = Attach({{"\\E.pic", 2, {{pic, true}}}}, "\\E.pic");
  t->Select(0, 0);
  EXPECT_TRUE(t->LastDecodedFrames().empty()) << "decoded at creation";
  GLuint first = t->Item(0)->Name(0);
  EXPECT_TRUE(glIsTexture(first));
  // Release(false) as before a video takes the window: the name survives.
  ResourceCache().ReleaseAll(false);
  EXPECT_EQ(t->Item(0), nullptr);
  EXPECT_TRUE(glIsTexture(first));
  // The pixel buffer was given up after the first upload and the cached item is gone, so the frame
  // can come only from the archive.
  t->Select(0, 0);
  EXPECT_EQ(t->LastDecodedFrames(), std::vector<int>{0}) << "read from the archive again";
  GLuint second = t->Item(0)->Name(0);
  // An ordinary eviction deletes the GL texture.
  ResourceCache().Destroy(t->Item(0));
  EXPECT_FALSE(glIsTexture(second));
  // No cache item owns this name since ReleaseAll(false), so the test has to delete it itself.
  glDeleteTextures(1, &first);
}

TEST_F(TextureGl, KindsBlankAndSkin) {
  TextureCaps() = {1024, false, 10};
  std::vector<uint8_t> skin = Rle(Pattern(256, 256, 5));
  // The three bytes stored for the blank texture are no picture at all; it must come out white
  // without decoding them.
  CResourceTexture* blank =
      Attach({{"\\W.pic", 9, {{{1, 2, 3}, true}}}, {"\\K.pic", 5, {{skin, true}}}}, "\\W.pic");
  blank->Select(0, 0);
  int w = 0, h = 0;
  std::vector<uint8_t> texels = BoundTexels(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](uint8_t v) { return v == 255; }));
  // Attached through the manager directly, as Attach would open a new archive and drop the blank
  // texture.
  CResourceTexture* k =
      static_cast<CResourceTexture*>(manager_->AttachResource(manager_->FindFile("\\K.pic")));
  k->Select(0, 0);
  texels = BoundTexels(w, h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  // With no border and a size that is already a power of two, the texture is the decoded picture
  // byte for byte.
  EXPECT_EQ(texels, Decoded(skin, 256, 256));
}

TEST_F(TextureGl, DeltaAnimationRedrawsFromTheFirstFrame) {
  TextureCaps() = {1024, true, 10};
  std::vector<TRgbaImage> frames;
  for (int f = 0; f < 7; ++f) {
    TRgbaImage img = Pattern(24, 16, 1);
    // Each frame starts from the plain pattern and changes one column, at x = 0, 3, 6 and so on to
    // 18. The next frame therefore has to restore the previous column as well as draw its own.
    for (int y = 0; y < 16; ++y) img.At(f * 3, y)[1] = uint8_t(200 + f);
    frames.push_back(img);
  }
  TPictureEncodeOptions o;
  o.crop = false;
  std::vector<uint8_t> delta = EncodeAnimation(frames, o, true, 70, {{3, 2, 400, "hum"}});
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "packed");
    std::string name = stored ? "\\D.ani" : "\\P.ani";
    // The second member of the entry asks for packing, so the same animation is read once stored
    // and once packed.
    CResourceTexture* t = Attach({{name, 1, {{delta, !stored}}}}, name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Kind(), 1);
    EXPECT_EQ(t->FrameCount(), 7);
    EXPECT_EQ(t->FramePeriod(), 70);
    EXPECT_EQ(t->FrameMode(), 0);
    EXPECT_EQ(t->CurrentFrame(), 0);
    EXPECT_EQ(FrameEventKind(t->FrameEvent(3)), 2);
    EXPECT_EQ(FrameEventVolume(t->FrameEvent(3)), 400);
    EXPECT_STREQ(t->FrameEventSound(3), "hum");
    EXPECT_EQ(t->FrameEvent(2), 0u);

    t->Select(1, 0);
    // Frame 0 was decoded when the texture was created, so frame 1 can be drawn straight on top of
    // it.
    EXPECT_EQ(t->LastDecodedFrames(), std::vector<int>{1});
    t->Select(2, 0);
    EXPECT_EQ(t->LastDecodedFrames(), std::vector<int>{2});
    t->Select(3, 0);
    EXPECT_EQ(t->LastDecodedFrames(), std::vector<int>{3}) << "3 after 2 draws only 3";
    // Reload drops the cached items, so the selections that follow have to decode their frames
    // again.
    t->Reload();
    EXPECT_EQ(t->Item(1), nullptr);
    t->Select(1, 0);
    t->Select(2, 0);
    t->Select(5, 0);
    EXPECT_EQ(t->LastDecodedFrames(), (std::vector<int>{0, 1, 2, 3, 4, 5}))
        << "5 after 2 redraws 0 to 4";
    // Frame 5's texture is the composite of frames 0 to 5.
    int w = 0, h = 0;
    std::vector<uint8_t> texels = BoundTexels(w, h);
    // The composite is checked against frame 5 encoded alone as a whole picture, so a column left
    // over from an earlier frame would show.
    std::vector<uint8_t> expect =
        Bordered(Decoded(EncodePicture(frames[5], o), 24, 16), 24, 16, 10);
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 44; ++x)
        ASSERT_EQ(
            std::memcmp(&texels[(size_t(y) * w + x) * 4], &expect[(size_t(y) * 44 + x) * 4], 4), 0)
            << x << "," << y;
    EXPECT_TRUE(t->HasBuffer()) << "an animation keeps its buffer";
    // A frame already in the cache is bound without decoding.
    t->Select(2, 0);
    // The current frame is the one the pixel buffer holds, not the one that is bound; binding a
    // cached frame 2 leaves it at 5.
    EXPECT_EQ(t->CurrentFrame(), 5);
  }
}

// An in-memory texture that paints its frames itself.
class CPaintedTexture : public CResourceTexture {
 public:
  CPaintedTexture() : CResourceTexture(SizedHeader(8, 4), 2) {}
  std::vector<int> painted;
  void DecodeFrame(int frame, uint8_t* destination) override {
    painted.push_back(frame);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        // The destination is the first pixel inside the border. Rows are Pitch() bytes apart,
        // which is more than the 8 pixels painted here; the border around them is filled in by the
        // base class.
        uint8_t* p = destination + y * Pitch() + x * 4;
        p[0] = uint8_t(frame * 100), p[1] = uint8_t(x), p[2] = uint8_t(y), p[3] = 255;
      }
  }
};

TEST_F(TextureGl, InMemoryTexturesPaintThroughDecodeFrame) {
  TextureCaps() = {1024, true, 10};
  {
    CPaintedTexture t;
    EXPECT_TRUE(t.painted.empty()) << "nothing is painted at creation";
    t.Select(1, 0);
    EXPECT_EQ(t.painted, std::vector<int>{1});
    int w = 0, h = 0;
    std::vector<uint8_t> texels = BoundTexels(w, h);
    // 8 + 20 = 28 and 4 + 20 = 24 are multiples of 4 already, so nothing is added.
    EXPECT_EQ(w, 28);
    EXPECT_EQ(h, 24);
    // Picture pixel 7,3 sits at 17,13 in the texture, behind the 10-pixel border.
    const uint8_t* p = &texels[(size_t(10 + 3) * w + 10 + 7) * 4];
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{100, 7, 3, 255}));
    const uint8_t* corner = &texels[0];
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 4), (std::vector<uint8_t>{100, 0, 0, 255}))
        << "border";
    t.Select(0, 0);
    EXPECT_EQ(t.painted, (std::vector<int>{1, 0}));
  }
  // The texture has gone out of scope, and its cached frames must have gone with it.
  EXPECT_EQ(ResourceCache().ItemCount(), 0);
  ResourceCache().FlushReleaseQueue();
}

// For each entry of kSteps, at the same index, the number of times that step still has to fail.
unsigned g_failures[8];
const char* const kSteps[] = {"glGenTextures", "glBindTexture", "glTexImage2D", "GrTextureSelect"};
// Reports a GL error for a step as long as its counter is above 0 and counts it down, so a test
// can let the first try fail and the retry succeed.
unsigned FailingSteps(const char* step) {
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(step, kSteps[i]) == 0 && g_failures[i] > 0) {
      --g_failures[i];
      return GL_OUT_OF_MEMORY;
    }
  return 0;
}

TEST_F(TextureGl, GlErrorsResetTheCacheRetryOnceThenWarn) {
  std::vector<uint8_t> pixels(16 * 16 * 4, 77);
  const char* warnings[] = {"Second try failed in GrTextureCreate:glGenTextures.",
                            "Second try failed in GrTextureCreate:glBindTexture.",
                            "Second try failed in GrTextureCreate:glTexImage2D."};
  SetTextureErrorHook(FailingSteps);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(kSteps[step]);
    // One failure is mended by the retry after the cache reset. Two make the retry fail as well,
    // which gives the warning and the name 0.
    for (unsigned failures : {1u, 2u}) {
      std::memset(g_failures, 0, sizeof g_failures);
      g_failures[step] = failures;
      TestPlatformInstance()->debugLines.clear();
      int64_t bytes = 0;
      unsigned name = GrTextureCreate(16, 16, pixels.data(), &bytes);
      EXPECT_TRUE(Logged("Reseting cache size to: 20000000"));
      if (failures == 1) {
        EXPECT_NE(name, 0u);
        // A new texture counts 4 bytes per pixel, here 16 * 16 * 4 = 1024.
        EXPECT_EQ(bytes, 16 * 16 * 4);
        EXPECT_FALSE(Logged(warnings[step]));
        EXPECT_EQ(Bound(), 0) << "unbound after creation";
        glDeleteTextures(1, &name);
      } else {
        EXPECT_EQ(name, 0u);
        EXPECT_TRUE(Logged(warnings[step]));
      }
    }
  }
  // Binding for drawing: two failures give the warning.
  TextureCaps() = {1024, true, 10};
  CResourceTexture* t = Attach({{"\\G.pic", 2, {{Rle(Pattern(8, 8, 4)), true}}}}, "\\G.pic");
  std::memset(g_failures, 0, sizeof g_failures);
  // Index 3 is the step that binds for drawing; the counters of the creation steps stay at 0, so
  // the upload itself succeeds.
  g_failures[3] = 2;
  TestPlatformInstance()->debugLines.clear();
  t->Select(0, 0);
  EXPECT_TRUE(Logged("Second try failed in GrTextureSelect."));
  EXPECT_NE(t->Item(0), nullptr) << "the item is locked while bound: the reset keeps it";
}

}  // namespace
