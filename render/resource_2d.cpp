/*
 * Turns a picture's tile layout into textured triangles, either plain quads per tile or a deformed
 * grid for a single tile. Quads and Grid look in the resource cache first and build only when
 * their item is absent or, for the grid, no longer matches. Without a cache both build into the
 * shared spare_ buffer on each call, so a returned reference holds only until the next one. New
 * corner depths drop the cached quads, which are then rebuilt on demand.
 */
#include "render/resource_2d.h"

#include <cstring>
#include <memory>

#include "render/texture.h"

TQuadGeometry QuadGeometryOf(const CResourceTexture& t) {
  TQuadGeometry g;
  g.tilesX = t.TilesX();
  g.tilesY = t.TilesY();
  g.lastTileWidth = t.LastTileWidth();
  g.lastTileHeight = t.LastTileHeight();
  g.textureWidth = t.TextureWidth();
  g.textureHeight = t.TextureHeight();
  g.drawnWidth = t.Header().drawnWidth;
  g.drawnHeight = t.Header().drawnHeight;
  g.pixelWidth = t.Header().pixelWidth;
  g.pixelHeight = t.Header().pixelHeight;
  g.maxTextureSize = t.MaxTextureSize();
  g.border = t.Border();
  return g;
}

CResource2D::CResource2D(const TQuadGeometry& geometry) : CResourceBase(-1, 2), geometry_(geometry) {}

void CResource2D::SetCornerDepths(float topLeft, float topRight, float bottomLeft, float bottomRight) {
  // Unchanged depths keep the cached quads, so setting them every frame costs no rebuild. The grid
  // is unaffected, as it uses a fixed depth.
  if (depths_[0] == topLeft && depths_[1] == topRight && depths_[2] == bottomLeft && depths_[3] == bottomRight) return;
  depths_[0] = topLeft;
  depths_[1] = topRight;
  depths_[2] = bottomLeft;
  depths_[3] = bottomRight;
  if (CResourceItem* item = ItemAt(SlotQuads)) ResourceCache().Destroy(item);
}

namespace {

// Writes five floats and moves the caller's pointer on to the next vertex.
void PutVertex(float*& out, float x, float y, float z, float u, float v) {
  out[0] = x, out[1] = y, out[2] = z, out[3] = u, out[4] = v;
  out += 5;
}

// Bilinear depth over the picture for a point at fractions (fx, fy).
float DepthAt(const float d[4], float fx, float fy) {
  float top = d[0] + (d[1] - d[0]) * fx;
  float bottom = d[2] + (d[3] - d[2]) * fx;
  return top + (bottom - top) * fy;
}

}  // namespace

void CResource2D::BuildQuads(const TQuadGeometry& g, const float depths[4], TVertexBuffer& out) {
  int tiles = g.tilesX * g.tilesY;
  out.kind = VertexPositionTexture;
  out.count = tiles * 6;
  out.data.assign(static_cast<size_t>(out.count) * kVertexBytes, 0);
  float* v = reinterpret_cast<float*>(out.data.data());
  const float b = static_cast<float>(g.border);
  // T is the picture pixels a full tile shows once the border on both sides is taken off: size 256
  // with border 1 gives 254.
  const int T = g.maxTextureSize - 2 * g.border;
  const float W = static_cast<float>(g.drawnWidth), H = static_cast<float>(g.drawnHeight);
  // Picture pixels to drawn units: every full tile spans T pixels.
  const float sx = g.pixelWidth > 0 ? W / static_cast<float>(g.pixelWidth) : 1.0f;
  const float sy = g.pixelHeight > 0 ? H / static_cast<float>(g.pixelHeight) : 1.0f;
  for (int i = 0; i < g.tilesY; ++i) {
    bool lastRow = i == g.tilesY - 1;
    float y0 = static_cast<float>(i) * T * sy;
    float y1 = lastRow ? H : static_cast<float>(i + 1) * T * sy;
    float texH = static_cast<float>(lastRow ? g.textureHeight : g.maxTextureSize);
    float v0 = texH > 0 ? b / texH : 0, v1 = texH > 0 ? ((lastRow ? g.lastTileHeight : T) + b) / texH : 0;
    for (int j = 0; j < g.tilesX; ++j) {
      bool lastCol = j == g.tilesX - 1;
      float x0 = static_cast<float>(j) * T * sx;
      // The last column ends exactly at the drawn width. A picture 300 pixels wide drawn at 150
      // with T = 254 has tiles at 0 to 127 and 127 to 150; neighbours compute their common edge
      // alike, which leaves no gap.
      float x1 = lastCol ? W : static_cast<float>(j + 1) * T * sx;
      float texW = static_cast<float>(lastCol ? g.textureWidth : g.maxTextureSize);
      // Texture coordinates start and end inside the border. A full tile of 256 with border 1 runs
      // from 1/256 to 255/256, while the last one uses its own texture size.
      float u0 = texW > 0 ? b / texW : 0, u1 = texW > 0 ? ((lastCol ? g.lastTileWidth : T) + b) / texW : 0;
      float fx0 = W > 0 ? x0 / W : 0, fx1 = W > 0 ? x1 / W : 1, fy0 = H > 0 ? y0 / H : 0, fy1 = H > 0 ? y1 / H : 1;
      float zTL = DepthAt(depths, fx0, fy0), zBL = DepthAt(depths, fx0, fy1);
      float zBR = DepthAt(depths, fx1, fy1), zTR = DepthAt(depths, fx1, fy0);
      // The two triangles share the top-left to bottom-right diagonal but wind in opposite
      // directions, so face culling would drop one of them.
      PutVertex(v, x0, y0, zTL, u0, v0);
      PutVertex(v, x0, y1, zBL, u0, v1);
      PutVertex(v, x1, y1, zBR, u1, v1);
      PutVertex(v, x0, y0, zTL, u0, v0);
      PutVertex(v, x1, y0, zTR, u1, v0);
      PutVertex(v, x1, y1, zBR, u1, v1);
    }
  }
}

void CResource2D::BuildGridVertices(const TQuadGeometry& g, int n, const int offsets[8], std::vector<float>& points,
                                    std::vector<float>& vertices) {
  if (n < 1) n = 1;
  const float b = static_cast<float>(g.border);
  // The picture's drawn size, so that a deformed picture keeps the size of
  // its plain quads at every art resolution.
  const float W = static_cast<float>(g.drawnWidth), H = static_cast<float>(g.drawnHeight);
  // Corners with their offsets: left-top, right-top, left-bottom, right-bottom.
  const float ltx = 0 + offsets[2], lty = 0 + offsets[3];
  const float rtx = W + offsets[4], rty = 0 + offsets[5];
  const float lbx = 0 + offsets[0], lby = H + offsets[1];
  const float rbx = W + offsets[6], rby = H + offsets[7];
  const int side = n + 1;
  points.resize(static_cast<size_t>(side) * side * 4);  // x, y, u, v
  for (int q = 0; q <= n; ++q)
    for (int p = 0; p <= n; ++p) {
      // Each point is blended along the top and bottom edges, then between them. With n = 2, width
      // 100 and only the left-top corner moved 10 right, the middle of the top edge is at 55, that
      // of the bottom at 50 and the centre at 52.5.
      float fp = static_cast<float>(p) / n, fq = static_cast<float>(q) / n;
      float topX = ltx + (rtx - ltx) * fp, topY = lty + (rty - lty) * fp;
      float botX = lbx + (rbx - lbx) * fp, botY = lby + (rby - lby) * fp;
      float* pt = &points[(static_cast<size_t>(q) * side + p) * 4];
      pt[0] = topX + (botX - topX) * fq;
      pt[1] = topY + (botY - topY) * fq;
      // Texture coordinates keep even steps whatever the offsets, so the picture stretches with
      // the grid. The last tile's size stands for the whole picture, which holds only for a single
      // tile.
      pt[2] = g.textureWidth > 0 ? (b + g.lastTileWidth * fp) / g.textureWidth : 0;
      pt[3] = g.textureHeight > 0 ? (b + g.lastTileHeight * fq) / g.textureHeight : 0;
    }
  // Shared points are written out once per triangle corner: n = 2 has 9 points but 24 vertices.
  vertices.resize(static_cast<size_t>(n) * n * 6 * 5);
  float* v = vertices.data();
  auto put = [&](int p, int q) {
    const float* pt = &points[(static_cast<size_t>(q) * side + p) * 4];
    PutVertex(v, pt[0], pt[1], 0.5f, pt[2], pt[3]);
  };
  for (int q = 0; q < n; ++q)
    for (int p = 0; p < n; ++p) {
      put(p, q);
      put(p, q + 1);
      put(p + 1, q + 1);
      put(p, q);
      put(p + 1, q);
      put(p + 1, q + 1);
    }
}

const TVertexBuffer& CResource2D::Quads() {
  if (!HasResourceCache()) {
    BuildQuads(geometry_, depths_, spare_);
    return spare_;
  }
  if (auto* item = static_cast<CResourceItem2D*>(UseItem(SlotQuads))) return item->buffer;
  int tiles = geometry_.tilesX * geometry_.tilesY;
  auto item = std::make_unique<CResourceItem2D>(static_cast<int64_t>(tiles) * 6 * kVertexBytes);
  BuildQuads(geometry_, depths_, item->buffer);
  // The item was moved into the cache, so the buffer is reached through the pointer that Put
  // returns.
  auto* put = static_cast<CResourceItem2D*>(ResourceCache().Put(*this, SlotQuads, std::move(item)));
  return put->buffer;
}

const TVertexBuffer& CResource2D::Grid(int n, const int offsets[8]) {
  if (n < 1) n = 1;
  int cells = n * n;
  CResourceItem2D* item = HasResourceCache() ? static_cast<CResourceItem2D*>(UseItem(SlotGrid)) : nullptr;
  // The cached grid is reused only for the same cell count and identical offsets; as n is at least
  // 1, the cell count identifies n.
  if (item && item->cells == cells && std::memcmp(item->offsets, offsets, sizeof item->offsets) == 0)
    return item->buffer;
  std::vector<float> points, vertices;
  BuildGridVertices(geometry_, n, offsets, points, vertices);
  if (!HasResourceCache()) {
    spare_.kind = VertexPositionTexture;
    RewriteVertexBuffer(spare_, vertices.data(), cells * 6);
    return spare_;
  }
  if (item && item->cells == cells) {
    // Same cell count: the vertices are rewritten in place.
    RewriteVertexBuffer(item->buffer, vertices.data(), cells * 6);
    item->points.swap(points);
    std::memcpy(item->offsets, offsets, sizeof item->offsets);
    return item->buffer;
  }
  // A different cell count needs a new item, because the size given to the cache depends on it.
  auto fresh = std::make_unique<CResourceItem2D>(static_cast<int64_t>(cells) * kCellBytes);
  fresh->cells = cells;
  fresh->buffer.kind = VertexPositionTexture;
  RewriteVertexBuffer(fresh->buffer, vertices.data(), cells * 6);
  fresh->points.swap(points);
  std::memcpy(fresh->offsets, offsets, sizeof fresh->offsets);
  auto* put = static_cast<CResourceItem2D*>(ResourceCache().Put(*this, SlotGrid, std::move(fresh)));
  return put->buffer;
}
