// tgmodel skin OUT.3d IN.gltf [--scale S]: a skinned glTF mesh as the
// engine's skinned body: the skin's joints in order as bones (at most 60),
// at most three weights a vertex (below 0.01 dropped, the rest scaled to a
// sum of 1), one mesh of the kind the most influences of any vertex ask
// for, the material byte from the primitive's material; axes and winding
// as `tgmodel build`.
// tgmodel anim OUT IN.gltf --clip NAME [--fps 25] [--scale S]: a clip as a
// skeletal animation file: keys every 1000 / fps ms from 0 to the clip's
// end, each bone's key its skinning matrix (global pose x inverse bind) in
// the engine's axes.

#include "tools/tgmodel/skin_anim.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/tgmodel/model_writer.h"

namespace {

constexpr int kMaxSkinBones = 60;

const aiScene* Import(Assimp::Importer& importer, const std::string& in) {
  const aiScene* scene = importer.ReadFile(
      in, aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_JoinIdenticalVertices);
  if (!scene || !scene->mRootNode)
    fprintf(stderr, "tgmodel: %s: %s\n", in.c_str(), importer.GetErrorString());
  return scene;
}

// The skin's joints: every bone name of the skinned meshes (assimp makes
// one mesh a primitive), in the node tree's depth-first order, which is the
// order a skin lists its joints in; with each its inverse bind.
struct TJoint {
  std::string name;
  aiMatrix4x4 inverseBind;
};
void JointsInTreeOrder(const aiNode* node, const std::map<std::string, aiMatrix4x4>& bones,
                       std::vector<TJoint>& out) {
  auto it = bones.find(node->mName.C_Str());
  if (it != bones.end()) out.push_back({it->first, it->second});
  for (unsigned c = 0; c < node->mNumChildren; ++c)
    JointsInTreeOrder(node->mChildren[c], bones, out);
}
std::vector<TJoint> Joints(const aiScene* scene) {
  std::map<std::string, aiMatrix4x4> bones;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    for (unsigned b = 0; b < scene->mMeshes[m]->mNumBones; ++b)
      bones[scene->mMeshes[m]->mBones[b]->mName.C_Str()] =
          scene->mMeshes[m]->mBones[b]->mOffsetMatrix;
  std::vector<TJoint> joints;
  JointsInTreeOrder(scene->mRootNode, bones, joints);
  return joints;
}

bool WriteBytes(const std::string& out, const std::vector<uint8_t>& bytes) {
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) fprintf(stderr, "tgmodel: cannot write '%s'\n", out.c_str());
  return bool(file);
}

// A glTF (y up) matrix in the engine's axes (z up, x y z = x z y) with its
// translation scaled, as a 3 x 4 key: row r, column c is what input axis r
// gives output axis c; row 3 the translation.
std::array<float, 12> EngineKey(const aiMatrix4x4& g, float scale) {
  const int axis[3] = {0, 2, 1};  // engine axis -> glTF axis
  std::array<float, 12> key{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) key[size_t(r * 3 + c)] = g[axis[c]][axis[r]];
  for (int c = 0; c < 3; ++c) key[size_t(9 + c)] = g[axis[c]][3] * scale;
  return key;
}

const aiNode* FindNode(const aiNode* node, const aiString& name) {
  if (node->mName == name) return node;
  for (unsigned c = 0; c < node->mNumChildren; ++c)
    if (const aiNode* found = FindNode(node->mChildren[c], name)) return found;
  return nullptr;
}

template <class Key>
unsigned KeyBefore(const Key* keys, unsigned count, double tick) {
  unsigned i = 0;
  while (i + 1 < count && keys[i + 1].mTime <= tick) ++i;
  return i;
}

// A node's local transform at `tick` from its channel (or its own).
aiMatrix4x4 LocalAt(const aiNode* node, const aiNodeAnim* channel, double tick) {
  if (!channel) return node->mTransformation;
  aiVector3D position(0, 0, 0), scaling(1, 1, 1);
  aiQuaternion rotation;
  aiVector3D p0, s0;
  node->mTransformation.Decompose(s0, rotation, p0);
  position = p0, scaling = s0;
  auto fraction = [&](double a, double b) { return b > a ? float((tick - a) / (b - a)) : 0.0f; };
  if (channel->mNumPositionKeys > 0) {
    const unsigned i = KeyBefore(channel->mPositionKeys, channel->mNumPositionKeys, tick);
    const aiVectorKey& a = channel->mPositionKeys[i];
    const aiVectorKey& b = channel->mPositionKeys[std::min(i + 1, channel->mNumPositionKeys - 1)];
    const float h = std::clamp(fraction(a.mTime, b.mTime), 0.0f, 1.0f);
    position = a.mValue + (b.mValue - a.mValue) * h;
  }
  if (channel->mNumRotationKeys > 0) {
    const unsigned i = KeyBefore(channel->mRotationKeys, channel->mNumRotationKeys, tick);
    const aiQuatKey& a = channel->mRotationKeys[i];
    const aiQuatKey& b = channel->mRotationKeys[std::min(i + 1, channel->mNumRotationKeys - 1)];
    const float h = std::clamp(fraction(a.mTime, b.mTime), 0.0f, 1.0f);
    aiQuaternion::Interpolate(rotation, a.mValue, b.mValue, h);
    rotation.Normalize();
  }
  if (channel->mNumScalingKeys > 0) {
    const unsigned i = KeyBefore(channel->mScalingKeys, channel->mNumScalingKeys, tick);
    const aiVectorKey& a = channel->mScalingKeys[i];
    const aiVectorKey& b = channel->mScalingKeys[std::min(i + 1, channel->mNumScalingKeys - 1)];
    const float h = std::clamp(fraction(a.mTime, b.mTime), 0.0f, 1.0f);
    scaling = a.mValue + (b.mValue - a.mValue) * h;
  }
  return aiMatrix4x4(scaling, rotation, position);
}

aiMatrix4x4 GlobalAt(const aiNode* node, const std::map<std::string, const aiNodeAnim*>& channels,
                     double tick) {
  aiMatrix4x4 m;
  for (const aiNode* n = node; n; n = n->mParent) {
    auto it = channels.find(n->mName.C_Str());
    m = LocalAt(n, it == channels.end() ? nullptr : it->second, tick) * m;
  }
  return m;
}

}  // namespace

int BuildSkin(const std::string& out, const std::string& in, float scale) {
  Assimp::Importer importer;
  const aiScene* scene = Import(importer, in);
  if (!scene) return 1;
  std::vector<TJoint> joints = Joints(scene);
  if (joints.empty()) {
    fprintf(stderr, "tgmodel: %s holds no skinned mesh\n", in.c_str());
    return 1;
  }
  if (joints.size() > size_t(kMaxSkinBones)) {
    fprintf(stderr, "tgmodel: %s: %zu joints, the first %d kept\n", in.c_str(), joints.size(),
            kMaxSkinBones);
    joints.resize(kMaxSkinBones);
  }
  std::map<std::string, int> jointIndex;
  for (size_t j = 0; j < joints.size(); ++j) jointIndex[joints[j].name] = int(j);
  // Every skinned primitive's vertices; influences per vertex: the three
  // heaviest from 0.01, scaled to sum 1.
  struct TVertex {
    float p[3], n[3], u, v;
    int material;
    std::vector<std::pair<float, int>> influence;
  };
  std::vector<TVertex> vertices;
  std::vector<uint32_t> corners;
  int kind = 1;
  for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
    const aiMesh* mesh = scene->mMeshes[mi];
    if (!mesh->HasBones()) continue;
    const size_t base = vertices.size();
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      const aiVector3D p = mesh->mVertices[v];
      aiVector3D n = mesh->HasNormals() ? mesh->mNormals[v] : aiVector3D(0, 1, 0);
      n.Normalize();
      TVertex out{{p.x * scale, p.z * scale, p.y * scale},
                  {n.x, n.z, n.y},
                  0,
                  0,
                  int(std::min(mesh->mMaterialIndex, 255u)),
                  {}};
      if (mesh->HasTextureCoords(0)) {
        out.u = mesh->mTextureCoords[0][v].x;
        out.v = 1.0f - mesh->mTextureCoords[0][v].y;
      }
      vertices.push_back(out);
    }
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
      auto it = jointIndex.find(mesh->mBones[b]->mName.C_Str());
      if (it == jointIndex.end()) continue;
      for (unsigned w = 0; w < mesh->mBones[b]->mNumWeights; ++w) {
        const aiVertexWeight& vw = mesh->mBones[b]->mWeights[w];
        if (vw.mVertexId < mesh->mNumVertices && vw.mWeight >= 0.01f)
          vertices[base + vw.mVertexId].influence.push_back({vw.mWeight, it->second});
      }
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices != 3) continue;
      // The axis swap mirrors: the corner order is reversed.
      for (int k : {0, 2, 1}) corners.push_back(uint32_t(base + face.mIndices[k]));
    }
  }
  if (vertices.size() > 65535) {
    fprintf(stderr, "tgmodel: %s has %zu vertices; at most 65535 fit\n", in.c_str(),
            vertices.size());
    return 1;
  }
  for (TVertex& vertex : vertices) {
    auto& list = vertex.influence;
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first > b.first; });
    if (list.size() > 3) list.resize(3);
    float sum = 0;
    for (auto& w : list) sum += w.first;
    for (auto& w : list) w.first /= sum > 0 ? sum : 1;
    if (list.empty()) list.push_back({1.0f, 0});
    kind = std::max(kind, int(list.size()));
  }
  TModelWriteSpec spec;
  spec.hasMesh = true;
  spec.meshKind = kind;
  for (const TVertex& vertex : vertices) {
    const auto& list = vertex.influence;
    int b[3];
    float w[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const auto& e = list[std::min<size_t>(size_t(k), list.size() - 1)];
      b[k] = e.second;
      w[k] = size_t(k) < list.size() ? e.first : 0;
    }
    AppendSkinnedVertex(spec.vertices, kind, vertex.p, vertex.n, vertex.u, vertex.v, b,
                        vertex.material, w);
  }
  spec.vertexCount = int(vertices.size());
  for (uint32_t c : corners) spec.indices.push_back(uint16_t(c));
  for (unsigned m = 0; m < scene->mNumMaterials && m < 255; ++m) {
    TModelMaterial mat;
    aiColor4D c;
    if (aiGetMaterialColor(scene->mMaterials[m], AI_MATKEY_COLOR_DIFFUSE, &c) == AI_SUCCESS)
      mat.diffuse[0] = c.r, mat.diffuse[1] = c.g, mat.diffuse[2] = c.b, mat.diffuse[3] = c.a;
    mat.specular[0] = mat.specular[1] = mat.specular[2] = 0.15f;
    mat.shininess = 10;
    spec.materials.push_back(mat);
  }
  if (spec.materials.empty()) spec.materials.resize(1);
  if (!WriteBytes(out, WriteModelFile(spec))) return 1;
  printf("%s: kind %d, %d vertices, %zu indices, %zu bones\n", out.c_str(), kind, spec.vertexCount,
         spec.indices.size(), joints.size());
  return 0;
}

int BuildAnim(const std::string& out, const std::string& in, const std::string& clip, float fps,
              float scale) {
  Assimp::Importer importer;
  const aiScene* scene = Import(importer, in);
  if (!scene) return 1;
  std::vector<TJoint> joints = Joints(scene);
  if (joints.size() > size_t(kMaxSkinBones)) joints.resize(kMaxSkinBones);
  const aiAnimation* anim = nullptr;
  for (unsigned a = 0; a < scene->mNumAnimations; ++a)
    if (clip == scene->mAnimations[a]->mName.C_Str()) anim = scene->mAnimations[a];
  if (joints.empty() || !anim) {
    fprintf(stderr, "tgmodel: %s: no skinned mesh or no clip '%s'\n", in.c_str(), clip.c_str());
    return 1;
  }
  std::map<std::string, const aiNodeAnim*> channels;
  for (unsigned c = 0; c < anim->mNumChannels; ++c)
    channels[anim->mChannels[c]->mNodeName.C_Str()] = anim->mChannels[c];
  const double ticksPerMs = (anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 1000.0) / 1000.0;
  const int length = int(std::lround(anim->mDuration / ticksPerMs));
  const int step = std::max(1, int(std::lround(1000.0 / fps)));
  std::vector<int32_t> times;
  for (int t = 0; t < length; t += step) times.push_back(t);
  times.push_back(length);
  const size_t bones = joints.size();
  std::vector<TSkinAnimBone> out3(bones);
  for (size_t b = 0; b < bones; ++b) {
    const aiNode* node = FindNode(scene->mRootNode, aiString(joints[b].name));
    for (int32_t t : times) {
      const aiMatrix4x4 global =
          node ? GlobalAt(node, channels, double(t) * ticksPerMs) : aiMatrix4x4();
      out3[b].keys.push_back(EngineKey(global * joints[b].inverseBind, scale));
    }
  }
  if (!WriteBytes(out, WriteSkinAnimation(times, out3))) return 1;
  printf("%s: %zu keys, %zu bones, %d ms\n", out.c_str(), times.size(), bones, length);
  return 0;
}
