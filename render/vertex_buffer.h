#pragma once
// Vertex buffer records and how binding one sets the GL client arrays.
// Kinds: 0 and 1 index buffers (unsigned bytes, unsigned 16-bit), 2 shadow
// positions, 3 the 2D quads (position and texture coordinates), 4 to 7
// position, normal and texture coordinates with strides 32, 36, 40 and 44.

#include <cstdint>
#include <vector>

enum TVertexKind : int {
  VertexIndex8 = 0,
  VertexIndex16 = 1,
  VertexPosition = 2,
  VertexPositionTexture = 3,
  VertexFull32 = 4,
  VertexFull36 = 5,
  VertexFull40 = 6,
  VertexFull44 = 7,
};

struct TVertexBuffer {
  int kind = VertexPositionTexture;
  int count = 0;  // elements: vertices, or indices for kinds 0 and 1
  std::vector<uint8_t> data;
  int reserved = 0;
};

// What binding a kind does to the client arrays, without touching GL.
struct TVertexLayout {
  bool index = false;      // kinds 0 and 1: only recorded for the next indexed draw
  int indexSize = 0;       // 1 or 2 bytes
  int stride = 0;          // bytes from one vertex to the next
  bool normals = false;    // normal array on (offset 12)
  bool texCoords = false;  // texture array on (offset 12 for kind 3, 24 for 4..7)
  int texOffset = 0;
  bool valid = false;      // false for kinds outside 0..7
};
TVertexLayout VertexLayout(int kind);

// Bytes one element of the kind takes (0 for unknown kinds).
int VertexElementSize(int kind);

// Sets the GL client arrays for a vertex kind, or records an index buffer.
void BindVertexBuffer(const TVertexBuffer& buffer);

// The index buffer bound last: data, GL element type (GL_UNSIGNED_BYTE or
// GL_UNSIGNED_SHORT) and element count; data is null when none.
struct TBoundIndices {
  const void* data = nullptr;
  unsigned type = 0;
  int count = 0;
};
const TBoundIndices& BoundIndices();

// Replaces the buffer's vertices by `count` elements from `data`, reusing
// its storage. Only 2D and shadow buffers may be rewritten: other kinds are
// the fatal error "Writing to vertex buffer other than 2D or Shadow not
// implmented!" and the buffer is left unchanged (false).
bool RewriteVertexBuffer(TVertexBuffer& buffer, const void* data, int count);
