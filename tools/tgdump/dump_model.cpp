// tgdump model FILE: a 3D file as the engine reads it: its chunk list, the
// materials, the meshes (with the bones a skinned one uses, checked as
// drawing would), the morph frames and the matrix track, then the engine's
// messages. Exit code 1 when the engine rejects the file, stops with a
// fatal error or ends the chunk walk early.
// tgdump model --anim FILE: a skeletal animation file: its key times and
// each bone keyed or linked; exit code 1 when the engine refuses the file
// or a bone links to a parent not before it.

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/model_file.h"
#include "render/skinned.h"
#include "tools/tgdump/tgdump.h"

namespace {
std::vector<std::string> g_fatal;
void RecordFatal(const char* message) { g_fatal.push_back(message); }

void PrintColour(const char* name, const float* c) {
  printf(" %s %g %g %g %g", name, c[0], c[1], c[2], c[3]);
}
int DumpAnimation(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    fprintf(stderr, "tgdump: cannot read '%s'\n", path);
    return 1;
  }
  CTestPlatform& platform = InstallTestPlatform();
  TSkinAnimation anim;
  const bool ok = ReadSkinAnimation(bytes.data(), bytes.size(), anim);
  bool linkedLate = false;
  if (ok) {
    printf("animation bones %d keys %d\n", anim.BoneCount(), anim.KeyCount());
    for (int i = 0; i < anim.KeyCount(); ++i) printf("key %d time %d\n", i, anim.times[size_t(i)]);
    for (int i = 0; i < anim.BoneCount(); ++i) {
      const TSkinAnimation::TBone& b = anim.bones[size_t(i)];
      if (b.linked)
        printf("bone %d linked %d\n", i, b.parent);
      else
        printf("bone %d keyed %zu\n", i, b.keys.size());
      if (b.linked && b.parent >= i) linkedLate = true;
    }
  }
  for (const std::string& line : platform.debugLines) printf("message: %s\n", line.c_str());
  if (linkedLate) printf("fatal: Matrix link defined before!\n");
  return ok && !linkedLate ? 0 : 1;
}
}  // namespace

int DumpModel(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[0], "--anim") == 0) return DumpAnimation(argv[1]);
  if (argc != 1) {
    fprintf(stderr, "usage: tgdump model FILE | tgdump model --anim FILE\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(argv[0], bytes)) {
    fprintf(stderr, "tgdump: cannot read '%s'\n", argv[0]);
    return 1;
  }
  CTestPlatform& platform = InstallTestPlatform();
  SetFatalHandler(RecordFatal);
  TModelFile model;
  ReadModelFileMeshes(bytes.data(), bytes.size(), model);
  // A skinned body as drawing would batch it: mesh kinds and bone indexes.
  bool skinned = false;
  for (const TModelMesh& m : model.meshes) skinned = skinned || m.kind != 0;
  if (skinned) {
    CResourceSkinn::BuildItem(model);
    for (const TModelMesh& m : model.meshes)
      for (int v = 0; v < m.vertexCount && m.kind >= 1 && m.kind <= 3; ++v)
        for (int b = 0; b < m.kind; ++b) {
          const int bone = m.vertices[size_t(v * ModelVertexSize(m.kind) + 32 + b)];
          if (bone >= kMaxBones) {
            Log(LogFatal, "Bad matrix index %i", bone);
            v = m.vertexCount;
            break;
          }
        }
  }
  SetFatalHandler(nullptr);
  if (!model.valid) {
    printf("not a 3D file (magic \"TGEngine 3DFile\", version \"1.000\")\n");
    return 1;
  }
  for (const TModelChunk& c : model.chunks)
    printf("chunk %zu type %d size %d\n", c.offset, c.type, c.size);
  printf("materials %d\n", model.materialCount < 0 ? 0 : model.materialCount);
  for (size_t i = 0; i < model.materials.size(); ++i) {
    const TModelMaterial& m = model.materials[i];
    printf("material %zu", i);
    PrintColour("diffuse", m.diffuse);
    PrintColour("second", m.second);
    PrintColour("specular", m.specular);
    PrintColour("emission", m.emission);
    printf(" shininess %g texture %s range %d %d\n", m.shininess,
           m.texture.empty() ? "-" : m.texture.c_str(), m.firstIndex, m.indexCount);
  }
  if (model.meshes.empty()) printf("mesh none\n");
  for (const TModelMesh& m : model.meshes) {
    printf("mesh kind %d vertices %d indices %d index-bytes %d\n", m.kind, m.vertexCount,
           m.indexCount, m.ByteIndices() ? 1 : 2);
    if (m.kind < 1 || m.kind > 3) continue;
    std::set<int> used;
    for (int v = 0; v < m.vertexCount; ++v)
      for (int b = 0; b < m.kind; ++b)
        used.insert(m.vertices[size_t(v * ModelVertexSize(m.kind) + 32 + b)]);
    printf("bones");
    for (int b : used) printf(" %d", b);
    printf("\n");
  }
  printf("frames %zu\n", model.frames.size());
  for (size_t k = 0; k < model.frames.size(); ++k)
    printf("frame %zu time %d\n", k, model.frames[k].time);
  if (model.hasTrack) {
    printf("track keys %d\n", model.track.Count());
    for (int i = 0; i < model.track.Count(); ++i)
      printf("key %d time %u%s\n", i, model.track.times[size_t(i)],
             model.track.Hidden(i) ? " hidden" : "");
  }
  for (const std::string& line : platform.debugLines) printf("message: %s\n", line.c_str());
  for (const std::string& e : g_fatal) printf("fatal: %s\n", e.c_str());
  if (model.walkEnded) printf("the chunk list ends early\n");
  return g_fatal.empty() && !model.walkEnded ? 0 : 1;
}
