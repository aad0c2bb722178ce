// tgmodel build OUT.3d IN [--scale S] [--texture-dir DIR]: a glTF 2.0 or OBJ
// model (through assimp) as the engine's 3D file: triangulated, normals made
// where missing, y up turned into z up ((x, y, z) becomes (x, z, y); the swap
// mirrors, so each triangle's corner order is reversed), one material per
// source material in use with its colours, its texture as an archive name
// (DIR plus the texture's base name with ".pic") and its index range.

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/tgmodel/model_writer.h"
#include "tools/tgmodel/skin_anim.h"

namespace {

// Returns 2 so that callers can write `return Usage()`; a build that fails after its arguments
// were accepted returns 1 instead.
int Usage() {
  fprintf(stderr,
          "usage: tgmodel build OUT.3d IN.(gltf|glb|obj) [--scale S] [--texture-dir DIR]\n"
          "       tgmodel skin OUT.3d IN.(gltf|glb) [--scale S]\n"
          "       tgmodel anim OUT IN.(gltf|glb) --clip NAME [--fps 25] [--scale S]\n");
  return 2;
}

// Only the last extension is cut: with dir "\Textures\", the path "maps/Wood.old.png" becomes
// "\Textures\Wood.old.pic". The dot is searched for after the folders are gone, so a dot in a
// folder name does no harm. dir is put in front as it stands and must bring its own trailing
// separator.
std::string ArchiveTextureName(const std::string& dir, const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  return dir + base + ".pic";
}

// Leaves `out` untouched when the material lacks the key, so the caller's defaults stand. The
// AI_MATKEY_ macros each expand to the three arguments key, type and index.
void Colour(const aiMaterial* material, const char* key, unsigned type, unsigned index,
            float out[4]) {
  aiColor4D c;
  if (aiGetMaterialColor(material, key, type, index, &c) == AI_SUCCESS) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
  }
}

// Collects every mesh's triangles in world space, grouped by material.
struct TTriangleSet {
  std::vector<uint8_t> vertices;
  // The map is ordered, so materials are written in ascending source index and the same input
  // gives the same order.
  std::map<unsigned, std::vector<uint32_t>> byMaterial;  // source material -> corner indices
  // Also the index that the next appended vertex will get, which Collect uses as each mesh's base.
  int vertexCount = 0;
};

// Walks the node tree depth first, passing each node's accumulated transform down as the parent of
// its children. A mesh that several nodes refer to is copied once per node, each time with that
// node's transform.
void Collect(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, float scale,
             TTriangleSet& set) {
  const aiMatrix4x4 world = parent * node->mTransformation;
  // Normals need the inverse transpose to stay perpendicular under uneven scaling: with x scaled
  // by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
  aiMatrix3x3 normalMatrix(world);
  normalMatrix.Inverse().Transpose();
  for (unsigned m = 0; m < node->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
    // Taken before this mesh's vertices are added. Face indices count from the mesh's own first
    // vertex, so if 24 vertices are already collected, the mesh's corner 0 becomes 24.
    const int base = set.vertexCount;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      aiVector3D p = world * mesh->mVertices[v];
      aiVector3D n = mesh->HasNormals() ? normalMatrix * mesh->mNormals[v] : aiVector3D(0, 0, 1);
      n.Normalize();
      float u = 0, t = 0;
      if (mesh->HasTextureCoords(0)) {
        u = mesh->mTextureCoords[0][v].x;
        // Flips the vertical texture coordinate: 0.25 is stored as 0.75.
        t = 1.0f - mesh->mTextureCoords[0][v].y;
      }
      // y up becomes z up.
      AppendPlainVertex(set.vertices, p.x * scale, p.z * scale, p.y * scale, n.x, n.z, n.y, u, t);
      ++set.vertexCount;
    }
    // Meshes that share a material append to the same list, which is what lets Build give each
    // material one contiguous index range.
    std::vector<uint32_t>& corners = set.byMaterial[mesh->mMaterialIndex];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      // Triangulation leaves points and lines alone, so faces with one or two indices can still
      // arrive here.
      if (face.mNumIndices != 3) continue;
      // The axis swap mirrors: reverse the corner order to keep the outside.
      corners.push_back(uint32_t(base) + face.mIndices[0]);
      corners.push_back(uint32_t(base) + face.mIndices[2]);
      corners.push_back(uint32_t(base) + face.mIndices[1]);
    }
  }
  for (unsigned c = 0; c < node->mNumChildren; ++c)
    Collect(scene, node->mChildren[c], world, scale, set);
}

// Imports the file, flattens it with Collect, checks the limits and only then fills the spec and
// writes it. The importer owns the scene, so it has to live until the materials have been read.
int Build(const std::string& out, const std::string& in, float scale, const std::string& dir) {
  Assimp::Importer importer;
  // Joining identical vertices lets triangles share them, which keeps the count lower for the
  // 65535 limit below. Sorting by primitive type splits mixed meshes, so triangles don't share a
  // mesh with points or lines.
  const aiScene* scene =
      importer.ReadFile(in, aiProcess_Triangulate | aiProcess_GenNormals |
                                aiProcess_JoinIdenticalVertices | aiProcess_SortByPType);
  if (!scene || !scene->mRootNode) {
    fprintf(stderr, "tgmodel: %s: %s\n", in.c_str(), importer.GetErrorString());
    return 1;
  }
  TTriangleSet set;
  Collect(scene, scene->mRootNode, aiMatrix4x4(), scale, set);
  if (set.vertexCount == 0) {
    fprintf(stderr, "tgmodel: %s holds no triangles\n", in.c_str());
    return 1;
  }
  // Indices are narrowed to 16 bits further down. With 65535 vertices the highest index is 65534,
  // so none can wrap.
  if (set.vertexCount > 65535) {
    fprintf(stderr, "tgmodel: %s has %d vertices; at most 65535 fit\n", in.c_str(),
            set.vertexCount);
    return 1;
  }
  if (set.byMaterial.size() > 255) {
    fprintf(stderr, "tgmodel: %s uses more than 255 materials\n", in.c_str());
    return 1;
  }
  TModelWriteSpec spec;
  spec.hasMesh = true;
  spec.meshKind = 0;
  spec.vertexCount = set.vertexCount;
  // The vertex bytes are moved out here, while byMaterial stays in the set for the loop below.
  spec.vertices = std::move(set.vertices);
  for (const auto& [source, corners] : set.byMaterial) {
    TModelMaterial m;
    // A mesh whose material index lies outside the scene's table keeps the default material but
    // still gets its index range.
    if (source < scene->mNumMaterials) {
      const aiMaterial* material = scene->mMaterials[source];
      Colour(material, AI_MATKEY_COLOR_DIFFUSE, m.diffuse);
      Colour(material, AI_MATKEY_COLOR_SPECULAR, m.specular);
      Colour(material, AI_MATKEY_COLOR_EMISSIVE, m.emission);
      // Overrides whatever alpha the emissive colour brought along.
      m.emission[3] = 1;
      // Must follow the diffuse colour, because an explicit opacity replaces the alpha that was
      // read with it.
      float opacity = 1;
      if (aiGetMaterialFloat(material, AI_MATKEY_OPACITY, &opacity) == AI_SUCCESS)
        m.diffuse[3] = opacity;
      aiGetMaterialFloat(material, AI_MATKEY_SHININESS, &m.shininess);
      m.shininess = std::min(m.shininess, 128.0f);
      aiString texture;
      if (material->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
        m.texture = ArchiveTextureName(dir, texture.C_Str());
    }
    // Read before this material's corners are appended. Two materials with 36 and 12 corners get
    // firstIndex 0 and 36.
    m.firstIndex = int(spec.indices.size());
    m.indexCount = int(corners.size());
    for (uint32_t c : corners) spec.indices.push_back(uint16_t(c));
    spec.materials.push_back(m);
  }
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) {
    fprintf(stderr, "tgmodel: cannot write '%s'\n", out.c_str());
    return 1;
  }
  printf("%s: %d vertices, %zu indices, %zu materials\n", out.c_str(), spec.vertexCount,
         spec.indices.size(), spec.materials.size());
  return 0;
}

}  // namespace

// tgmodel skin / anim: their options.
int SkinOrAnim(int argc, char** argv) {
  float scale = 1, fps = 25;
  std::string clip;
  for (int i = 4; i < argc; ++i) {
    // Options come in pairs, so a last word without a value is an error. This also guarantees that
    // the argv[++i] below exists.
    if (i + 1 >= argc) return Usage();
    char* end = nullptr;
    if (strcmp(argv[i], "--scale") == 0) {
      scale = strtof(argv[++i], &end);
      // `*end` rejects trailing text such as "2x". Writing !(scale > 0) rather than scale <= 0
      // also turns away NaN, which fails every comparison.
      if (*end || !(scale > 0)) return Usage();
    } else if (strcmp(argv[i], "--fps") == 0) {
      fps = strtof(argv[++i], &end);
      if (*end || !(fps > 0)) return Usage();
    } else if (strcmp(argv[i], "--clip") == 0) {
      clip = argv[++i];
    } else {
      return Usage();
    }
  }
  if (strcmp(argv[1], "skin") == 0) return BuildSkin(argv[2], argv[3], scale);
  if (clip.empty()) return Usage();
  return BuildAnim(argv[2], argv[3], clip, fps, scale);
}

int main(int argc, char** argv) {
  if (argc >= 4 && (strcmp(argv[1], "skin") == 0 || strcmp(argv[1], "anim") == 0))
    return SkinOrAnim(argc, argv);
  if (argc < 4 || strcmp(argv[1], "build") != 0) return Usage();
  float scale = 1;
  std::string dir = "\\Textures\\";
  for (int i = 4; i < argc; ++i) {
    if (i + 1 >= argc) return Usage();
    if (strcmp(argv[i], "--scale") == 0) {
      char* end = nullptr;
      scale = strtof(argv[++i], &end);
      if (*end || !(scale > 0)) return Usage();
    } else if (strcmp(argv[i], "--texture-dir") == 0) {
      dir = argv[++i];
    } else {
      return Usage();
    }
  }
  return Build(argv[2], argv[3], scale, dir);
}
