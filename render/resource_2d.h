#pragma once
// The quad geometry of one 2D renderer's texture: slot 0 holds the plain
// tile quads, slot 1 the deformed grid, each a cache item with its vertex
// buffer, rebuilt when the cache has evicted it.

#include <cstdint>
#include <vector>

#include "render/vertex_buffer.h"
#include "resources/resource_cache.h"

class CResourceTexture;

// The texture values the quads are built from.
struct TQuadGeometry {
  int tilesX = 1, tilesY = 1;
  int lastTileWidth = 0, lastTileHeight = 0;
  int textureWidth = 0, textureHeight = 0;  // the last column's and row's GL size
  int drawnWidth = 0, drawnHeight = 0;
  int pixelWidth = 0, pixelHeight = 0;
  int maxTextureSize = 0;  // M, the size of every tile but the last column and row
  int border = 0;
};
TQuadGeometry QuadGeometryOf(const CResourceTexture& texture);

class CResourceItem2D : public CResourceItem {
 public:
  CResourceItem2D(int64_t size) : CResourceItem(size) {}
  TVertexBuffer buffer;
  std::vector<float> points;  // deformed grid: (n + 1)^2 points of x, y, u, v
  int cells = 0;
  int offsets[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // the corner offsets it was built for
};

class CResource2D : public CResourceBase {
 public:
  enum { SlotQuads = 0, SlotGrid = 1 };
  static constexpr int kVertexBytes = 20;
  static constexpr int kCellBytes = 6 * kVertexBytes;

  explicit CResource2D(const TQuadGeometry& geometry);

  // Corner depths: top-left, top-right, bottom-left, bottom-right. Changing
  // them drops the built quads.
  void SetCornerDepths(float topLeft, float topRight, float bottomLeft, float bottomRight);
  const float* CornerDepths() const { return depths_; }
  const TQuadGeometry& Geometry() const { return geometry_; }

  // The plain quads: 6 vertices (x, y, z, u, v) per tile in row-major tile
  // order. Needs the resource cache.
  const TVertexBuffer& Quads();
  // The deformed n x n grid over the picture, corners moved by the offsets
  // (x, y pairs: left-bottom, left-top, right-top, right-bottom). The item
  // is kept and its vertices rewritten while the cell count is unchanged.
  const TVertexBuffer& Grid(int n, const int offsets[8]);

  // Building alone, without the cache.
  static void BuildQuads(const TQuadGeometry& g, const float depths[4], TVertexBuffer& out);
  static void BuildGridVertices(const TQuadGeometry& g, int n, const int offsets[8], std::vector<float>& points,
                                std::vector<float>& vertices);

 private:
  TQuadGeometry geometry_;
  float depths_[4] = {0, 0, 0, 0};
  TVertexBuffer spare_;  // returned when no cache exists
};
