// tgmodel on small OBJ and glTF fixtures: counts, extents after y up became
// z up, and triangles whose (b - a) x (c - a) points outwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "render/model_file.h"
#include "tests/support/run_process.h"

namespace {

std::string Tool() { return std::string(getenv("TG_BINARY_DIR")) + "/tools/tgmodel/tgmodel"; }

struct TVec {
  float x, y, z;
};

TVec Position(const TModelMesh& mesh, int vertex) {
  TVec v;
  memcpy(&v, &mesh.vertices[size_t(vertex) * 32], 12);
  return v;
}
TVec Normal(const TModelMesh& mesh, int vertex) {
  TVec v;
  memcpy(&v, &mesh.vertices[size_t(vertex) * 32 + 12], 12);
  return v;
}

// Every triangle's face normal by its corner order, against its vertices'
// normals: outwards means the same side.
void ExpectOutwardWinding(const TModelMesh& mesh) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    TVec a = Position(mesh, mesh.indices[i]), b = Position(mesh, mesh.indices[i + 1]),
         c = Position(mesh, mesh.indices[i + 2]);
    TVec u = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {c.x - a.x, c.y - a.y, c.z - a.z};
    TVec n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    TVec vn = Normal(mesh, mesh.indices[i]);
    EXPECT_GT(n.x * vn.x + n.y * vn.y + n.z * vn.z, 0) << "triangle " << i / 3;
  }
}

class TgModel : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("TG_BINARY_DIR")) GTEST_SKIP() << "needs TG_BINARY_DIR (ctest sets it)";
    dir_ = testing::TempDir() + "tgmodel_" + std::to_string(getpid());
    ASSERT_EQ(RunTool("mkdir -p '" + dir_ + "'"), 0);
  }
  void TearDown() override {
    if (!dir_.empty()) RunTool("rm -rf '" + dir_ + "'");
  }
  TModelFile Build(const std::string& name, const std::string& text, const std::string& options) {
    std::ofstream(dir_ + "/" + name) << text;
    std::string output;
    EXPECT_EQ(RunTool("'" + Tool() + "' build '" + dir_ + "/out.3d' '" + dir_ + "/" + name + "' " +
                          options,
                      &output),
              0)
        << output;
    std::vector<uint8_t> bytes = ReadBytes(dir_ + "/out.3d");
    TModelFile model;
    ReadModelFile(bytes.data(), bytes.size(), model);
    return model;
  }
  std::string dir_;
};

}  // namespace

TEST_F(TgModel, AnObjQuadStandsUpWithItsTextureAndOutwardTriangles) {
  std::ofstream(dir_ + "/quad.mtl") << "newmtl paint\nKd 0.5 0.25 1\nmap_Kd pics/Paint.png\n";
  TModelFile model = Build("quad.obj",
                           "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
                           "usemtl paint\nf 1//1 2//1 3//1 4//1\n",
                           "--scale 2 --texture-dir '\\Models\\'");
  ASSERT_TRUE(model.mesh.present);
  EXPECT_FALSE(model.walkEnded);
  EXPECT_EQ(model.mesh.vertexCount, 4);
  EXPECT_EQ(model.mesh.indexCount, 6);
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_FLOAT_EQ(model.materials[0].diffuse[1], 0.25f);
  EXPECT_EQ(model.materials[0].texture, "\\Models\\Paint.pic");
  EXPECT_EQ(model.materials[0].firstIndex, 0);
  EXPECT_EQ(model.materials[0].indexCount, 6);
  // y up became z up, scaled by 2: x 0..2, y 0, z 0..2; the normal +z is +y now.
  for (int v = 0; v < 4; ++v) {
    TVec p = Position(model.mesh, v);
    EXPECT_TRUE(p.x == 0 || p.x == 2);
    EXPECT_EQ(p.y, 0);
    EXPECT_TRUE(p.z == 0 || p.z == 2);
    EXPECT_FLOAT_EQ(Normal(model.mesh, v).y, 1);
  }
  ExpectOutwardWinding(model.mesh);
}

TEST_F(TgModel, AGltfTriangleKeepsItsSizeAndFacing) {
  const std::string gltf = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
    "nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},
    "indices":2}]}],"buffers":[{"byteLength":80,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAQAAAAAAAAAAAAAAAAAAAQEAAAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIAAAA="}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},
    {"buffer":0,"byteOffset":72,"byteLength":6}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[2,3,0]},
    {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},
    {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}]})";
  TModelFile model = Build("tri.gltf", gltf, "");
  ASSERT_TRUE(model.mesh.present);
  EXPECT_EQ(model.mesh.vertexCount, 3);
  EXPECT_EQ(model.mesh.indexCount, 3);
  EXPECT_TRUE(model.mesh.ByteIndices());
  float top = 0;
  for (int v = 0; v < 3; ++v) top = std::max(top, Position(model.mesh, v).z);
  EXPECT_FLOAT_EQ(top, 3);  // its y of 3 is the height now
  ExpectOutwardWinding(model.mesh);
}

TEST_F(TgModel, ABrokenSourceFailsWithAMessage) {
  std::ofstream(dir_ + "/bad.obj") << "this is not a model\n";
  std::string output;
  EXPECT_NE(RunTool("'" + Tool() + "' build '" + dir_ + "/x.3d' '" + dir_ + "/bad.obj'", &output),
            0);
  EXPECT_NE(output.find("tgmodel:"), std::string::npos) << output;
}

// The demo's jointed figure (written by tgdemo as glTF): its body and two
// clips through tgmodel skin and anim. The rest pose gives identity
// skinning matrices; the waving arm turns about the engine's y axis the
// way the clip says, whatever the axis swap did to it.
TEST_F(TgModel, TheDemoFigureSkinsAndAnimatesInTheEngineAxes) {
  const std::string gltf = std::string(getenv("TG_BINARY_DIR")) + "/content/work/Figure.gltf";
  if (!std::ifstream(gltf)) GTEST_SKIP() << "needs the demo's " << gltf;
  std::string output;
  ASSERT_EQ(RunTool("'" + Tool() + "' skin '" + dir_ + "/f.skn' '" + gltf + "'", &output), 0)
      << output;
  std::vector<uint8_t> bytes = ReadBytes(dir_ + "/f.skn");
  TModelFile body;
  ReadModelFileMeshes(bytes.data(), bytes.size(), body);
  ASSERT_EQ(body.meshes.size(), 1u);
  const TModelMesh& mesh = body.meshes[0];
  EXPECT_EQ(mesh.kind, 2);  // the neck blends two bones
  float top = 0;
  for (int v = 0; v < mesh.vertexCount; ++v) {
    float p[3], w;
    memcpy(p, &mesh.vertices[size_t(v) * 40], 12);
    memcpy(&w, &mesh.vertices[size_t(v) * 40 + 36], 4);
    top = std::max(top, p[2]);
    EXPECT_LT(mesh.vertices[size_t(v) * 40 + 32], 7);
    EXPECT_GE(w, 0.5f);  // the heavier bone first
  }
  EXPECT_NEAR(top, 1.78f, 1e-4f);  // the head's top is the height
  for (const char* clip : {"Stay", "Wave"}) {
    ASSERT_EQ(RunTool("'" + Tool() + "' anim '" + dir_ + "/a.ani' '" + gltf + "' --clip " + clip +
                          " --fps 40",
                      &output),
              0)
        << output;
    std::vector<uint8_t> anim = ReadBytes(dir_ + "/a.ani");
    int32_t bones = 0, keys = 0;
    memcpy(&bones, &anim[4], 4);
    memcpy(&keys, &anim[8], 4);
    ASSERT_EQ(bones, 7);
    auto key = [&](int bone, int k) {
      int32_t offset = 0;
      memcpy(&offset, &anim[size_t(12 + keys * 8 + bone * 8)], 4);
      std::array<float, 12> m;
      memcpy(m.data(), &anim[size_t(offset + k * 48)], 48);
      return m;
    };
    if (std::string(clip) == "Stay") {
      for (int b = 0; b < bones; ++b)
        for (int i = 0; i < 12; ++i)
          EXPECT_NEAR(key(b, 0)[size_t(i)], i % 4 == 0 ? 1.0f : 0.0f, 1e-5f) << b << " " << i;
    } else {
      // Key 16 (400 ms): the right arm (bone 4) turned by 2.4 about y.
      const std::array<float, 12> m = key(4, 16);
      EXPECT_NEAR(m[0], std::cos(2.4f), 1e-4f);
      EXPECT_NEAR(m[6], std::sin(2.4f), 1e-4f);
      EXPECT_NEAR(m[4], 1, 1e-4f);
    }
  }
}
