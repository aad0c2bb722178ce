// The draw list without GL: key order, re-keying, the rotation of equal
// keys, the update and draw passes, and the screen fade over layers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "tests/support/test_support.h"

namespace {

// Small renderer objects write their names into one shared log as they are drawn, so a test can
// compare the order of a whole frame with a literal list. Frame() empties that log, runs the
// update pass, then the draw pass, and returns a copy. The objects are locals of each test and are
// reached through the global DrawList(), so their keys alone decide the expected order. The fade
// test calls DrawScene() instead, moves time with AdvanceClock() and reads the result through
// DrawColor().
std::vector<std::string>& DrawnNames() {
  static std::vector<std::string> drawn;
  return drawn;
}

class CRecorder : public CRenderBase {
 public:
  CRecorder(std::string name, int pass, int layer, int depth)
      : CRenderBase(Renderer2D, pass, layer, depth), name_(std::move(name)) {}
  void Update() override { ++updates; }
  void Draw() override { DrawnNames().push_back(name_); }
  void KeyChanged() override { ++keyChanges; }
  int updates = 0, keyChanges = 0;

 private:
  std::string name_;
};

class DrawListTest : public ::testing::Test {
 protected:
  // The list, its fade and the name log outlive a single test, so each test starts by resetting
  // them.
  void SetUp() override {
    DrawList().SetGlEnabled(false);
    DrawList().Fade().Clear();
    DrawnNames().clear();
    AdvanceEngineClock();
  }
  void TearDown() override { DrawList().Fade().Clear(); }
  static std::vector<std::string> Frame() {
    DrawnNames().clear();
    DrawList().UpdatePass();
    DrawList().DrawPass();
    return DrawnNames();
  }
};

using Names = std::vector<std::string>;

TEST_F(DrawListTest, OrderedByPassLayerAndDepthWithBias) {
  CRecorder a("a", 9, 0, 5), b("b", 1, 3, 0), c("c", 1, 2, 7), d("d", 3, 0, -4), e("e", 1, 2, 6);
  // Pass decides first, then layer, then depth: b, c and e share pass 1, where layer 2 precedes 3
  // and depth 6 precedes 7. Depth -4 does not lift d out of pass 3.
  EXPECT_EQ(Frame(), (Names{"e", "c", "b", "d", "a"}));
  // Bias adds to the depth key; the same values again change nothing.
  e.SetDepthBias(2);  // 8 > 7
  EXPECT_EQ(e.keyChanges, 1);
  e.SetDepthBias(2);
  EXPECT_EQ(e.keyChanges, 1);
  EXPECT_EQ(Frame(), (Names{"c", "e", "b", "d", "a"}));
  a.SetKey(1, -1, 0);
  EXPECT_EQ(Frame(), (Names{"a", "c", "e", "b", "d"}));
  b.SetLayer(2, 7);  // equal to c's key, inserted after its equals (c, and e at 6 + 2 = 8 is later)
  // Ordered() is read instead of a frame because drawing may swap b and c, whose keys are now
  // equal.
  std::vector<CRenderBase*> order = DrawList().Ordered();
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[1], &c);
  EXPECT_EQ(order[2], &b);
  DrawList().Verify();
}

TEST_F(DrawListTest, UpdateOncePerFrameAndInvisibleNotDrawn) {
  CRecorder a("a", 1, 0, 0), b("b", 1, 0, 1);
  b.SetVisible(false);
  EXPECT_EQ(Frame(), (Names{"a"}));
  EXPECT_EQ(b.updates, 1) << "invisible objects are updated";
  // Drawn() is set even for an object that was skipped, so it does not prove that Draw() ran.
  EXPECT_TRUE(b.Drawn());
  EXPECT_FALSE(b.Updated());
  Frame();
  EXPECT_EQ(a.updates, 2);
}

TEST_F(DrawListTest, EqualKeysRotateFromFrameToFrame) {
  // Depths 9 and 11 pin x and y to the ends, leaving only the two middle places free to rotate.
  CRecorder a("a", 7, 0, 10), b("b", 7, 0, 10), before("x", 7, 0, 9), after("y", 7, 0, 11);
  std::vector<Names> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(Frame());
  int aFirst = 0, bFirst = 0;
  for (const Names& f : frames) {
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f.front(), "x");
    EXPECT_EQ(f.back(), "y");
    (f[1] == "a" ? aFirst : bFirst)++;
  }
  EXPECT_GT(aFirst, 0);
  EXPECT_GT(bFirst, 0);
  // Consecutive frames do not all keep one order.
  bool changed = false;
  for (size_t i = 1; i < frames.size(); ++i) changed |= frames[i] != frames[i - 1];
  EXPECT_TRUE(changed);
  DrawList().Verify();

}

TEST_F(DrawListTest, CreatedDuringDrawIsDrawnOnceWithoutBreakingTheWalk) {
  struct CSpawner : CRenderBase {
    CSpawner() : CRenderBase(Renderer2D, 1, 0, 0) {}
    void Draw() override {
      DrawnNames().push_back("s");
      // The child's place lies before the spawner, which the walk has already reached, yet it must
      // still appear in this frame. From the next frame on it takes its sorted place. The null
      // check keeps it to one child.
      if (!child) child = std::make_unique<CRecorder>("c", 1, 0, -1);  // sorts before the spawner
    }
    std::unique_ptr<CRecorder> child;
  } spawner;
  CRecorder later("l", 2, 0, 0);
  EXPECT_EQ(Frame(), (Names{"s", "c", "l"}));
  EXPECT_EQ(Frame(), (Names{"c", "s", "l"}));
}

TEST_F(DrawListTest, FadeIdsFactorsAndCallbackOnce) {
  CRender2D inside, edge, outside, first;
  inside.SetKey(9, 7, 0);
  edge.SetKey(9, 10, 0);
  outside.SetKey(9, 11, 0);
  first.SetKey(9, 5, 0);
  int id = DrawList().StartFade(FadeModeOut);
  // Starting a second fade replaces the first, whose id stops counting as running at once.
  int id2 = DrawList().StartFade(FadeModeOut);
  EXPECT_NE(id, id2) << "each fade gets a fresh id";
  EXPECT_FALSE(DrawList().IsFadeRunning(id));
  EXPECT_TRUE(DrawList().IsFadeRunning(id2));
  int calls = 0;
  DrawList().Fade().SetCallback([&] { ++calls; });
  DrawList().Fade().SetLayers(5, 10);

  // Halfway through a fade-out the factor is about 1 - 150/300 = 0.5, applied to alpha as well as
  // colour.
  AdvanceClock(150);
  DrawList().DrawScene();
  float c[4];
  inside.DrawColor(c);
  EXPECT_NEAR(c[0], 0.5f, 0.01f);
  EXPECT_NEAR(c[3], 0.5f, 0.01f);
  // Layer 10 is the last of the range and still fades: both ends are inclusive.
  edge.DrawColor(c);
  EXPECT_NEAR(c[1], 0.5f, 0.01f);
  outside.DrawColor(c);
  EXPECT_EQ(c[2], 1.0f) << "layer 11 is outside 5..10";

  // Last layer -1: only the first layer.
  DrawList().Fade().SetLayers(5, -1);
  // No DrawScene() runs between SetLayers() and this read, so a new range shows in the very next
  // DrawColor().
  first.DrawColor(c);
  EXPECT_NEAR(c[0], 0.5f, 0.01f);
  inside.DrawColor(c);
  EXPECT_EQ(c[0], 1.0f);
  // First layer -1: every layer.
  DrawList().Fade().SetLayers(-1, -1);
  outside.DrawColor(c);
  EXPECT_NEAR(c[0], 0.5f, 0.01f);

  AdvanceClock(151);  // 301 ms: past the duration
  DrawList().DrawScene();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(DrawList().IsFadeRunning(id2));
  inside.DrawColor(c);
  EXPECT_EQ(c[0], 1.0f) << "full colour once the fade is over";
  DrawList().DrawScene();
  EXPECT_EQ(calls, 1) << "the callback runs once";

  // Fade in from 0; a callback that starts the next fade keeps it running.
  int next = -1;
  // The range -1, -1 set above no longer holds after this call, so SetLayers() has to follow
  // StartFade() for each fade.
  int in = DrawList().StartFade(FadeModeIn);
  DrawList().DrawScene();
  first.DrawColor(c);  // default range: layer 1 only
  EXPECT_EQ(c[0], 1.0f);
  CRender2D layer1;
  layer1.SetKey(9, 1, 0);
  layer1.DrawColor(c);
  EXPECT_NEAR(c[0], 0.0f, 0.01f);
  // The callback runs while the old fade is finishing, and that finish must not clear the fade
  // started here.
  DrawList().Fade().SetCallback([&] { next = DrawList().StartFade(FadeModeOut); });
  AdvanceClock(301);
  DrawList().DrawScene();
  EXPECT_FALSE(DrawList().IsFadeRunning(in));
  EXPECT_TRUE(DrawList().IsFadeRunning(next));
}

}  // namespace
