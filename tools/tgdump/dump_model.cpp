// tgdump model FILE: a 3D file as the engine reads it: its chunk list, the
// materials, the mesh, the morph frames and the matrix track, then the
// engine's messages. Exit code 1 when the engine rejects the file, stops
// with a fatal error or ends the chunk walk early.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/model_file.h"
#include "tools/tgdump/tgdump.h"

namespace {
std::vector<std::string> g_fatal;
void RecordFatal(const char* message) { g_fatal.push_back(message); }

void PrintColour(const char* name, const float* c) {
  printf(" %s %g %g %g %g", name, c[0], c[1], c[2], c[3]);
}
}  // namespace

int DumpModel(int argc, char** argv) {
  if (argc != 1) {
    fprintf(stderr, "usage: tgdump model FILE\n");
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
  ReadModelFile(bytes.data(), bytes.size(), model);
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
  if (model.mesh.present)
    printf("mesh kind %d vertices %d indices %d index-bytes %d\n", model.mesh.kind,
           model.mesh.vertexCount, model.mesh.indexCount, model.mesh.ByteIndices() ? 1 : 2);
  else
    printf("mesh none\n");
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
