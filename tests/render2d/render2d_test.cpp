// The 2D renderer without GL: the animation player's modes, loops and
// timing, ShowFrame and Reached, blending choice, depth keys, the quad and
// deformed-grid geometry, vertex layouts, and frame events and sound-driven
// frames through a recording sound sink.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// Plays from time 0 with steps every `tick` ms until stopped; the frames
// shown after each change.
std::vector<int> PlayAll(TAnimPlayer& p, int mode, int loops, int maxSteps = 100) {
  // The clock jumps straight to nextStep, so a step is never early or late, and the frame that
  // Play itself shows is recorded first. maxSteps bounds endless playing: 15 steps give at most 16
  // frames.
  std::vector<int> frames;
  int32_t now = 0;
  p.Play(mode, loops, now);
  frames.push_back(p.frame);
  for (int i = 0; i < maxSteps && !p.stopped; ++i) {
    now = p.nextStep;
    if (p.Step(now)) frames.push_back(p.frame);
  }
  return frames;
}

// Each case uses a four-frame animation. A forward loop wraps from frame 3 to 0, while the
// ping-pong modes turn without showing the end frame twice, so one loop there gives 7 frames
// rather than 8.
TEST(AnimPlayer, ModesAndLoops) {
  struct Case {
    int mode, loops;
    std::vector<int> frames;
    bool stopped;
  } cases[] = {
      {PlayForward, 1, {0, 1, 2, 3}, true},                    // stops on the last frame
      {PlayForward, 2, {0, 1, 2, 3, 0, 1, 2, 3}, true},
      {PlayReverse, 1, {3, 2, 1, 0}, true},
      {PlayPingPong, 1, {0, 1, 2, 3, 2, 1, 0}, true},          // forward and back once, ends on 0
      {PlayReversePingPong, 1, {3, 2, 1, 0, 1, 2, 3}, true},
      {PlayForward, 0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, false},  // endless
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " loops " << c.loops);
    TAnimPlayer p;
    p.Reset(4, 80);
    // Fifteen steps are more than the longest finite case needs (8 frames, 7 steps), so the limit
    // cuts off just the endless one.
    std::vector<int> frames = PlayAll(p, c.mode, c.loops, 15);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(p.stopped, c.stopped);
    // finished is not the same as stopped: the endless case must report finished once a pass has
    // ended, although it goes on playing. Its 16 frames exceed the 4 of one pass.
    EXPECT_EQ(p.finished, c.loops != 0 || frames.size() > 4);
  }
  // A still picture does not play.
  TAnimPlayer still;
  // With a single frame there is nothing to step through, so Play returns false and leaves the
  // player stopped.
  still.Reset(1, 80);
  EXPECT_FALSE(still.Play(PlayForward, 1, 0));
  EXPECT_TRUE(still.stopped);
}

// The next step is due one period after the current time, less the lateness, which counts for at
// most half a period. At 1280 the step due at 1080 is 200 ms late, capped to 40: 1280 + 80 - 40 =
// 1320. At 1330 the lateness is 10: 1330 + 80 - 10 = 1400.
TEST(AnimPlayer, LateStepCatchesUpHalfAPeriodAtMost) {
  TAnimPlayer p;
  p.Reset(10, 80);
  p.Play(PlayForward, 0, 1000);
  EXPECT_EQ(p.nextStep, 1080);
  // One millisecond before the due time nothing changes and Step returns false.
  EXPECT_FALSE(p.Step(1079));
  ASSERT_TRUE(p.Step(1280));  // 200 ms late
  EXPECT_EQ(p.frame, 1) << "one frame per step";
  EXPECT_EQ(p.nextStep, 1320) << "the next step comes 40 ms later";
  ASSERT_TRUE(p.Step(1330));  // 10 ms late: caught up fully
  EXPECT_EQ(p.nextStep, 1400);
}

// ShowFrame stops the player and takes a negative number as the last frame and a number past the
// end as frame 0. With 10 frames, 10 is already past the end.
TEST(AnimPlayer, ShowFrameAndReached) {
  struct Case {
    int wanted, shown;
  } cases[] = {{-1, 9}, {-5, 9}, {12, 0}, {10, 0}, {3, 3}, {9, 9}};
  for (const Case& c : cases) {
    TAnimPlayer p;
    p.Reset(10, 80);
    p.Play(PlayForward, 0, 0);
    p.ShowFrame(c.wanted);
    EXPECT_EQ(p.frame, c.shown) << c.wanted;
    EXPECT_TRUE(p.stopped);
    EXPECT_TRUE(p.Reached(-1)) << "a stopped animation has reached everything";
  }
  TAnimPlayer p;
  p.Reset(10, 80);
  p.Play(PlayForward, 0, 0);
  // The frame is set directly, so Reached can be tested at chosen positions without stepping the
  // clock. Playing forward, a frame counts as reached when the current one is equal or higher.
  p.frame = 4;
  EXPECT_FALSE(p.Reached(-1));
  EXPECT_FALSE(p.Reached(5));
  EXPECT_TRUE(p.Reached(4));
  p.frame = 6;
  EXPECT_TRUE(p.Reached(5));
  // In reverse the comparison turns round: frame 6 has not yet come down to 5, frame 4 has passed
  // it.
  p.Play(PlayReverse, 0, 0);
  p.frame = 6;
  EXPECT_FALSE(p.Reached(5));
  p.frame = 4;
  EXPECT_TRUE(p.Reached(5));
  // Play mode 4 is ShowFrame.
  p.Play(PlayOneFrame, -1, 0);
  // In this mode the second argument of Play is the frame to show, not a loop count, so -1 gives
  // the last frame, 9.
  EXPECT_EQ(p.frame, 9);
  EXPECT_TRUE(p.stopped);
}

// Kind 0 needs no blending at full alpha. Kind 1 at full alpha takes the source colour unscaled
// (GL_ONE), but an alpha below 1 switches kinds 0 and 1 alike to GL_SRC_ALPHA.
TEST(Render2D, BlendingByAlphaKind) {
  struct Case {
    int kind;
    float alpha;
    bool enabled;
    unsigned src, dst;
  } cases[] = {
      {0, 1.0f, false, 0, 0},
      {0, 0.5f, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {1, 1.0f, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
      {1, 0.5f, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {2, 1.0f, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.alpha);
    TBlendChoice b = ChooseBlend(c.kind, c.alpha);
    EXPECT_EQ(b.enabled, c.enabled);
    // The factors have no meaning while blending is off, so they are compared for enabled cases
    // alone.
    if (c.enabled) {
      EXPECT_EQ(b.source, c.src);
      EXPECT_EQ(b.destination, c.dst);
    }
  }
}

// Pixel, drawn and canvas sizes are made equal, so a texture with this header is neither cropped
// nor scaled. The sizes must fit in 16 bits.
TPictureHeader Header(int w, int h) {
  TPictureHeader hd;
  hd.pixelWidth = hd.drawnWidth = hd.canvasWidth = int16_t(w);
  hd.pixelHeight = hd.drawnHeight = hd.canvasHeight = int16_t(h);
  return hd;
}

// Replaces the global texture limits for the length of a scope. The old values are copied in the
// initializer list, before the constructor body overwrites them, and the destructor puts them back
// even when an ASSERT leaves the test early.
class CCaps {
 public:
  explicit CCaps(TTextureCaps caps) : saved_(TextureCaps()) { TextureCaps() = caps; }
  ~CCaps() { TextureCaps() = saved_; }

 private:
  TTextureCaps saved_;
};

TEST(Render2D, TextureResetsAnimationAndDepthSetsTheKey) {
  CCaps caps({1024, false, 10});
  CResourceTexture ten(Header(20, 10), 10);
  CRender2D r;
  EXPECT_EQ(r.Pass(), 9);
  // Setting a texture with several frames prepares the player but does not start it: animated and
  // stopped are both true until Play.
  r.SetTexture(&ten);
  EXPECT_TRUE(r.Anim().animated);
  EXPECT_TRUE(r.Anim().stopped);
  EXPECT_EQ(r.Anim().frameCount, 10);
  r.ShowFrame(-1);
  EXPECT_EQ(r.CurrentFrame(), 9);
  r.ShowFrame(12);
  EXPECT_EQ(r.CurrentFrame(), 0);

  // The arguments are bottom-left, bottom-right, the flag that selects pass 3 over pass 7,
  // top-left and top-right. The key comes from the first one as (1 - depth) * 1000000, so 0.25
  // gives 750000 and nearer pictures get larger keys.
  r.SetDepth(0.25f, 0.3f, true, 0.1f, 0.2f);
  EXPECT_EQ(r.Pass(), 3);
  EXPECT_EQ(r.Layer(), 0);
  EXPECT_EQ(r.DepthKey(), 750000);
  r.SetDepth(0.5f, 0.3f, false, 0.1f, 0.2f);
  EXPECT_EQ(r.Pass(), 7);
  EXPECT_EQ(r.DepthKey(), 500000);
  // The stored order differs from the argument order of SetDepth: the top corners come first here.
  const float* d = r.Quads()->CornerDepths();
  EXPECT_EQ(d[0], 0.1f);  // top-left
  EXPECT_EQ(d[1], 0.2f);  // top-right
  EXPECT_EQ(d[2], 0.5f);  // bottom-left
  EXPECT_EQ(d[3], 0.3f);  // bottom-right

  // Values from data saturate instead of overflowing: depth keys, grid
  // size and repetitions.
  r.SetDepth(1e30f, 0, false, 0, 0);
  // (1 - 1e30) * 1000000 is far below the int range, and converting such a float to int is
  // undefined in C++, so the value has to be limited before the conversion.
  EXPECT_EQ(r.DepthKey(), INT32_MIN);
  r.SetDepth(-1e30f, 0, false, 0, 0);
  EXPECT_EQ(r.DepthKey(), INT32_MAX);
  r.SetDepth(std::nanf(""), 0, false, 0, 0);
  // NaN fails ordinary range comparisons and needs a rule of its own: it gets the key of depth 0.
  EXPECT_EQ(r.DepthKey(), 1000000);
  const int offsets[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  r.SetDeformation(offsets, 100000);
  EXPECT_EQ(r.GridSize(), CRender2D::kMaxGridSize);
  // Repetitions are limited at both ends: a huge count drops to kMaxRepeat and zero rises to 1.
  r.SetRepeat(1000000, 0);
  EXPECT_EQ(r.RepeatX(), CRender2D::kMaxRepeat);
  EXPECT_EQ(r.RepeatY(), 1);

  CResourceTexture still(Header(20, 10));
  // A still picture replaces the animation state, and Play then has nothing to start, so waiting
  // for the end is satisfied at once.
  r.SetTexture(&still);
  EXPECT_FALSE(r.Anim().animated);
  r.Play(PlayForward, 1);
  EXPECT_TRUE(r.Reached(-1));

  // Scissor box from the logical clip rectangle.
  r.SetClip(true, 480, 300, 960, 900);
  // The clip is left, top, right, bottom in 1920 x 1200 logical units, the box x, y, width, height
  // in a 960 x 600 window. At half scale the width is (960 - 480) / 2 = 240 and the height (900 -
  // 300) / 2 = 300.
  int box[4];
  r.ScissorBox(960, 600, 1920, 1200, box);
  EXPECT_EQ(box[0], 240);
  EXPECT_EQ(box[1], 150);
  EXPECT_EQ(box[2], 240);
  EXPECT_EQ(box[3], 300);
}

// Vertex i of a buffer as x, y, z, u, v.
const float* Vertex(const TVertexBuffer& b, int i) { return reinterpret_cast<const float*>(b.data.data()) + i * 5; }

// A quad is two triangles, top-left, bottom-left, bottom-right and top-left, top-right,
// bottom-right. Six vertices of five floats make 120 bytes. The border shifts the texture
// coordinates but not the positions: u runs from 10/512 to (10 + 300)/512.
TEST(Resource2D, SingleTileQuadWithBorderAndCornerDepths) {
  TQuadGeometry g;
  g.lastTileWidth = g.pixelWidth = g.drawnWidth = 300;
  g.lastTileHeight = g.pixelHeight = g.drawnHeight = 200;
  g.textureWidth = 512, g.textureHeight = 256, g.maxTextureSize = 1024, g.border = 10;
  float depths[4] = {0.1f, 0.2f, 0.3f, 0.4f};  // TL, TR, BL, BR
  TVertexBuffer b;
  CResource2D::BuildQuads(g, depths, b);
  ASSERT_EQ(b.kind, VertexPositionTexture);
  ASSERT_EQ(b.count, 6);
  ASSERT_EQ(b.data.size(), 120u);
  const float expect[6][5] = {
      {0, 0, 0.1f, 10 / 512.f, 10 / 256.f},   {0, 200, 0.3f, 10 / 512.f, 210 / 256.f},
      {300, 200, 0.4f, 310 / 512.f, 210 / 256.f}, {0, 0, 0.1f, 10 / 512.f, 10 / 256.f},
      {300, 0, 0.2f, 310 / 512.f, 10 / 256.f},  {300, 200, 0.4f, 310 / 512.f, 210 / 256.f}};
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(Vertex(b, i)[k], expect[i][k]) << i << "," << k;
}

TEST(Resource2D, TiledQuadsSpanTheirTiles) {
  // 100 x 50 pixels drawn at 200 x 100, M 64, border 10: T = 44, 3 x 2 tiles.
  TQuadGeometry g;
  g.tilesX = 3, g.tilesY = 2, g.pixelWidth = 100, g.pixelHeight = 50, g.drawnWidth = 200, g.drawnHeight = 100;
  // The last tiles hold what the full ones leave: 100 - 2 * 44 = 12 pixels across and 50 - 44 = 6
  // down. They use a smaller texture, 32 x 32, so their u and v are divided by 32 and not by 64.
  g.lastTileWidth = 12, g.lastTileHeight = 6, g.textureWidth = 32, g.textureHeight = 32;
  g.maxTextureSize = 64, g.border = 10;
  float depths[4] = {0, 0, 0, 0};
  TVertexBuffer b;
  CResource2D::BuildQuads(g, depths, b);
  ASSERT_EQ(b.count, 36);
  // Tile 0: 0..88 x 0..88 drawn units, u 10/64 .. 54/64.
  EXPECT_FLOAT_EQ(Vertex(b, 2)[0], 88);
  EXPECT_FLOAT_EQ(Vertex(b, 2)[1], 88);
  EXPECT_FLOAT_EQ(Vertex(b, 2)[3], 54 / 64.f);
  // Tile 5 (last row and column): 176..200 x 88..100, u up to 22/32.
  const float* br = Vertex(b, 5 * 6 + 2);
  EXPECT_FLOAT_EQ(Vertex(b, 5 * 6)[0], 176);
  EXPECT_FLOAT_EQ(Vertex(b, 5 * 6)[1], 88);
  EXPECT_FLOAT_EQ(br[0], 200);
  EXPECT_FLOAT_EQ(br[1], 100);
  // Border plus remaining pixels: 10 + 12 = 22 across and 10 + 6 = 16 down.
  EXPECT_FLOAT_EQ(br[3], 22 / 32.f);
  EXPECT_FLOAT_EQ(br[4], 16 / 32.f);
}

TEST(Resource2D, DeformedGridRewrittenInPlace) {
  CResourceCache cache(50000000);
  TQuadGeometry g;
  g.lastTileWidth = g.pixelWidth = g.drawnWidth = 100;
  g.lastTileHeight = g.pixelHeight = g.drawnHeight = 50;
  g.textureWidth = 128, g.textureHeight = 128, g.maxTextureSize = 1024, g.border = 10;
  CResource2D res(g);
  // Left-bottom, left-top, right-top, right-bottom offsets.
  int offsets[8] = {0, 0, 10, 0, 0, 0, 0, 20};
  const TVertexBuffer& grid = res.Grid(2, offsets);
  // Two cells each way give 4 cells of 6 vertices. At 20 bytes a vertex that is 120 bytes a cell,
  // the size the cache item must report.
  ASSERT_EQ(grid.count, 2 * 2 * 6);
  EXPECT_EQ(res.ItemAt(CResource2D::SlotGrid)->Size(), 4 * 120);
  // Cell 0's first vertex is the moved left-top corner; z is 0.5.
  EXPECT_FLOAT_EQ(Vertex(grid, 0)[0], 10);
  EXPECT_FLOAT_EQ(Vertex(grid, 0)[1], 0);
  EXPECT_FLOAT_EQ(Vertex(grid, 0)[2], 0.5f);
  EXPECT_FLOAT_EQ(Vertex(grid, 0)[3], 10 / 128.f);
  // The grid's centre point (p = q = 1): halfway along top (55, 0) and
  // bottom (50, 60) edges, then halfway down: (52.5, 30).
  EXPECT_FLOAT_EQ(Vertex(grid, 2)[0], 52.5f);
  EXPECT_FLOAT_EQ(Vertex(grid, 2)[1], 30);
  // Texture coordinates follow the undeformed picture: half of 100 pixels plus the border of 10 is
  // 60, although the point itself has moved to 52.5.
  EXPECT_FLOAT_EQ(Vertex(grid, 2)[3], 60 / 128.f);
  // Last cell's bottom-right: the moved right-bottom corner (100, 70).
  EXPECT_FLOAT_EQ(Vertex(grid, 23)[0], 100);
  EXPECT_FLOAT_EQ(Vertex(grid, 23)[1], 70);

  // The item and the storage address are kept to show that a change of offsets alone neither
  // replaces the item nor reallocates its bytes.
  const CResourceItem* item = res.ItemAt(CResource2D::SlotGrid);
  const uint8_t* storage = grid.data.data();
  offsets[2] = 20;
  const TVertexBuffer& again = res.Grid(2, offsets);
  EXPECT_EQ(res.ItemAt(CResource2D::SlotGrid), item) << "same cell count: the item stays";
  EXPECT_EQ(again.data.data(), storage) << "vertices rewritten in place";
  EXPECT_FLOAT_EQ(Vertex(again, 0)[0], 20);
  // Another cell count needs a buffer of another size, so the references and pointers from the
  // earlier calls are not used after this one.
  const TVertexBuffer& finer = res.Grid(3, offsets);
  EXPECT_EQ(finer.count, 9 * 6);
  EXPECT_EQ(res.ItemAt(CResource2D::SlotGrid)->Size(), 9 * 120);
}

// From kind 4 on, a normal of 12 bytes follows the position, which moves the texture coordinates
// from offset 12 to 24. The stride then grows by 4 bytes a kind, from 32 to 44.
TEST(VertexBuffer, LayoutsAndRewriteRule) {
  struct Case {
    int kind;
    bool index, normals, tex;
    int stride, texOffset;
  } cases[] = {{0, true, false, false, 0, 0},  {1, true, false, false, 0, 0}, {2, false, false, false, 12, 0},
               {3, false, false, true, 20, 12}, {4, false, true, true, 32, 24}, {5, false, true, true, 36, 24},
               {6, false, true, true, 40, 24}, {7, false, true, true, 44, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TVertexLayout l = VertexLayout(c.kind);
    EXPECT_TRUE(l.valid);
    EXPECT_EQ(l.index, c.index);
    EXPECT_EQ(l.normals, c.normals);
    EXPECT_EQ(l.texCoords, c.tex);
    EXPECT_EQ(l.stride, c.stride);
    if (c.tex) {
      EXPECT_EQ(l.texOffset, c.texOffset);
    }
  }
  EXPECT_FALSE(VertexLayout(8).valid);
  // Binding an index buffer records a pointer to the caller's bytes, not a copy, so the buffer
  // must outlive the draws that read it. Three 16-bit indices take 6 bytes.
  TVertexBuffer idx;
  idx.kind = VertexIndex16;
  idx.count = 3;
  idx.data.resize(6);
  BindVertexBuffer(idx);  // only recorded, no GL call
  EXPECT_EQ(BoundIndices().data, idx.data.data());
  EXPECT_EQ(BoundIndices().type, unsigned(GL_UNSIGNED_SHORT));
  EXPECT_EQ(BoundIndices().count, 3);

  // The count is in vertices, not floats: two positions of three floats make 24 bytes.
  float shadow[6] = {1, 2, 3, 4, 5, 6};
  TVertexBuffer s;
  s.kind = VertexPosition;
  EXPECT_TRUE(RewriteVertexBuffer(s, shadow, 2));
  EXPECT_EQ(s.data.size(), 24u);
  // A kind that may not be rewritten is refused before its storage is resized, so the data stays
  // empty.
  TVertexBuffer full;
  full.kind = VertexFull32;
  EXPECT_FATAL(RewriteVertexBuffer(full, shadow, 1), "Writing to vertex buffer other than 2D or Shadow not implmented!");
  EXPECT_TRUE(full.data.empty());
}

// Frame events and sound-driven frames, through a recording sink.
class CRecordingSounds : public IRenderSounds {
 public:
  // One string an event, as type:name:volume, lets a test compare the whole sequence, order
  // included. The name must not be null.
  void FrameEvent(int type, const char* name, int volume) override {
    events.push_back(std::to_string(type) + ":" + name + ":" + std::to_string(volume));
  }
  // File 7 is the one sound that plays, at a position the test sets; -1 stands for a sound that is
  // not playing.
  int SoundPosition(int fileId) override { return fileId == 7 ? position : -1; }
  std::vector<std::string> events;
  int position = 0;
};

// Every byte starts at 255, so the image is opaque and frames differ in red alone.
TRgbaImage Solid(int w, int h, uint8_t r) {
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int i = 0; i < w * h; ++i) img.rgba[size_t(i) * 4] = r;
  return img;
}

TEST(Render2D, FrameEventsAndSoundSyncedFrames) {
  CCaps caps({1024, false, 10});
  CTempDir dir;
  CResourceCache cache(50000000);
  RegisterTextureFactories();
  TPictureEncodeOptions o;
  // Each event lists frame, type, volume and name. The event of frame 0 has volume 0 and reaches
  // the sink as 1000, so zero means full volume here.
  std::vector<uint8_t> anim = EncodeAnimation({Solid(8, 8, 10), Solid(8, 8, 20), Solid(8, 8, 30), Solid(8, 8, 40)}, o,
                                              false, 100, {{1, 1, 500, "Step"}, {3, 3, 1000, "Hum"}, {0, 2, 0, "Hum"}});
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, {{"\\Anim\\A.ani", 1, {{anim, false}}}}), error));
  CResourceManager manager;
  TArchiveSpec archive{"resource.res", 0};
  manager.Open(dir.path() + "/", &archive, 1, 1920, 1200);
  int id = manager.FindFile("\\Anim\\A.ani");
  ASSERT_GE(id, 0);

  CRecordingSounds sounds;
  IRenderSounds* previous = SetRenderSounds(&sounds);
  {
    // The inner scope destroys the renderer while its sink is still installed, and lets the
    // reference count be checked afterwards.
    CRender2D r;
    ASSERT_TRUE(r.SetTextureFile(id));
    EXPECT_EQ(manager.ReferenceCount(id), 1);
    EXPECT_EQ(r.Anim().period, 100);
    AdvanceEngineClock();
    r.Play(PlayForward, 1);
    EXPECT_EQ(sounds.events, (std::vector<std::string>{"2:Hum:1000"})) << "Play fires the first frame's event";
    int32_t start = EngineClock();
    for (int i = 0; i < 8; ++i) {
      // The platform time moves first, then the engine clock, then the renderer, which must see
      // the new time. Frames 1, 2 and 3 fall due at 100, 200 and 300 ms, so eight moves of 50 ms
      // cover the whole play.
      TestPlatformInstance()->now += 50;
      AdvanceEngineClock();
      r.Update();
    }
    EXPECT_EQ(EngineClock() - start, 400);
    EXPECT_EQ(r.CurrentFrame(), 3);
    EXPECT_TRUE(r.Anim().stopped);
    EXPECT_EQ(sounds.events, (std::vector<std::string>{"2:Hum:1000", "1:Step:500", "3:Hum:1000"}));

    // Frames follow the sound's position; a sound that stops stops them.
    r.SetSoundSync(7, 40);
    r.Play(PlayForward, 0);
    sounds.position = 90;
    r.Update();
    EXPECT_EQ(r.CurrentFrame(), 2);
    sounds.position = 5000;
    r.Update();
    EXPECT_EQ(r.CurrentFrame(), 3) << "clamped to the last frame";
    // The sink answers -1 for file 8, which the renderer takes as a sound that has ended.
    r.SetSoundSync(8, 40);
    r.Update();
    EXPECT_TRUE(r.Anim().stopped);
  }
  EXPECT_EQ(manager.ReferenceCount(id), 0) << "the renderer detaches its file";
  // The recorder is a local object, so the global sink must stop pointing to it before the test
  // returns.
  SetRenderSounds(previous);
}

}  // namespace
