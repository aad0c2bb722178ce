/*
 * Checks how a walk grid is turned into a picture and shown over a scene. The first test decodes
 * CWalkGridTexture directly and looks at its sizes and pixels; the second lets CWalkGridOverlay
 * put such a texture on a node of a real scene and follows that node past the scene's unloading.
 * Both replace the global texture caps and put the saved ones back at the end.
 */
#include "scene/walk_grid_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "scene/object_2d.h"
#include "scene/scene.h"

TEST(WalkGridOverlay, TextureHasOnePixelPerCellDrawnCellSizeLarge) {
  TTextureCaps saved = TextureCaps();
  TextureCaps() = {1024, false, 10};
  WalkGrid grid;
  grid.Create(3, 2, 4, 5);
  // The colour index is the cell value less one, which leaves value 0 for transparent cells.
  grid.SetCell(1, 0, 2);   // colour 1: (127, 0, 0)
  grid.SetCell(2, 1, 16);  // colour 15: white
  CWalkGridTexture texture(grid);
  EXPECT_EQ(texture.Header().pixelWidth, 3);
  EXPECT_EQ(texture.Header().pixelHeight, 2);
  // Three cells of 4 pixels make 12, and two cells of 5 make 10.
  EXPECT_EQ(texture.Header().drawnWidth, 12);
  EXPECT_EQ(texture.Header().drawnHeight, 10);
  EXPECT_EQ(texture.AlphaKind(), AlphaStraight);
  // The 0xEE filling shows that decoding writes the transparent pixels too, instead of relying on
  // a cleared buffer.
  std::vector<uint8_t> buffer(texture.Pitch() * 2, 0xEE);
  texture.DecodeFrame(0, buffer.data());
  const uint8_t row0[] = {0, 0, 0, 0, 127, 0, 0, 255, 0, 0, 0, 0};
  const uint8_t row1[] = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12),
            std::vector<uint8_t>(row0, row0 + 12));
  // The second row starts at Pitch(), which need not equal the 12 bytes of three RGBA pixels.
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + static_cast<long>(texture.Pitch()),
                                 buffer.begin() + static_cast<long>(texture.Pitch()) + 12),
            std::vector<uint8_t>(row1, row1 + 12));

  WalkGrid huge;
  huge.Create(10000, 1, 4, 4);  // 40000 pixels: wider than a picture can be
  TPictureHeader header;
  EXPECT_FALSE(CWalkGridTexture::HeaderFor(huge, header));
  EXPECT_FALSE(CWalkGridTexture::HeaderFor(WalkGrid(), header));
  TextureCaps() = saved;
}

TEST(WalkGridOverlay, NodeShowsTheGridTintedOnTopAndOutlivesTheScene) {
  TTextureCaps saved = TextureCaps();
  TextureCaps() = {1024, false, 10};
  DrawList().SetGlEnabled(false);
  RegisterObject2DAndSoundLoaders();
  // Declared outside the scene's block, so the overlay still holds its node when the scene is
  // destroyed.
  CWalkGridOverlay overlay;
  {
    CScene scene("\\Test.scn");
    scene.Header()->DimX = 40;
    scene.Header()->DimY = 20;
    scene.BuildGrids();
    scene.ClickGrid().SetCell(0, 0, 3);
    ASSERT_TRUE(overlay.Show(scene, scene.ClickGrid()));
    CSceneNode* node = overlay.Node();
    EXPECT_EQ(node->Name()[0], ':');
    EXPECT_TRUE(node->Visible());
    auto* object = dynamic_cast<CSceneObject2D*>(node->Object2D());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->OverridePicture(), overlay.Texture());
    EXPECT_EQ(object->Props2D()->Color.A, 128);
    EXPECT_EQ(object->Props2D()->Type, Object2DOnTop);
    ASSERT_NE(object->Renderer(), nullptr);
    float l, r, t, b;
    ASSERT_TRUE(node->Bounds(false, l, r, t, b));
    // The bounds equal the scene's 40 x 20 pixels, because the grid's cells are drawn at their
    // full size.
    EXPECT_EQ(r, 40);
    EXPECT_EQ(b, 20);
    scene.Unload();
    EXPECT_EQ(overlay.Node(), node) << "an auto-named node stays its creator's";
    EXPECT_EQ(node->Scene(), nullptr);
  }
  overlay.Hide();
  EXPECT_EQ(overlay.Node(), nullptr);
  TextureCaps() = saved;
}
