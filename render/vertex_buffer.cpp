/*
 * Turns a buffer's kind number into strides and offsets, and those into GL client array state.
 * VertexLayout is the one place where the kinds are told apart; the element size, the binding and
 * the rewrite take their numbers from it. Binding an index buffer changes no GL state: it fills
 * one process-wide record, which BoundIndices hands out.
 */
#include "render/vertex_buffer.h"

#include <GL/gl.h>

#include <cstring>

#include "engine/log.h"

namespace {
TBoundIndices g_indices;
}

TVertexLayout VertexLayout(int kind) {
  TVertexLayout l;
  switch (kind) {
    case VertexIndex8:
    case VertexIndex16:
      l.index = true;
      l.indexSize = kind == VertexIndex8 ? 1 : 2;
      l.valid = true;
      break;
    case VertexPosition:
      l.stride = 12;
      l.valid = true;
      break;
    case VertexPositionTexture:
      l.stride = 20;
      l.texCoords = true;
      l.texOffset = 12;
      l.valid = true;
      break;
    case VertexFull32:
    case VertexFull36:
    case VertexFull40:
    case VertexFull44:
      // Each kind after VertexFull32 is 4 bytes longer: kind 6 gives 32 + 2 * 4 = 40. The offsets
      // stay the same, so the stride skips the extra bytes.
      l.stride = 32 + (kind - VertexFull32) * 4;
      l.normals = true;
      l.texCoords = true;
      l.texOffset = 24;
      l.valid = true;
      break;
    default:
      break;
  }
  return l;
}

int VertexElementSize(int kind) {
  TVertexLayout l = VertexLayout(kind);
  return l.index ? l.indexSize : l.stride;
}

void BindVertexBuffer(const TVertexBuffer& buffer) {
  TVertexLayout l = VertexLayout(buffer.kind);
  if (!l.valid) return;
  const uint8_t* base = buffer.data.data();
  if (l.index) {
    // Only the pointer is kept, so the buffer must stay alive and keep its size while this record
    // is in use.
    g_indices.data = base;
    g_indices.type = l.indexSize == 1 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT;
    g_indices.count = buffer.count;
    return;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, l.stride, base);
  if (l.normals) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, l.stride, base + 12);
  } else {
    // Client state outlasts a bind, so an array that an earlier kind switched on must be switched
    // off here.
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  if (l.texCoords) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, l.stride, base + l.texOffset);
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
}

const TBoundIndices& BoundIndices() { return g_indices; }

bool RewriteVertexBuffer(TVertexBuffer& buffer, const void* data, int count) {
  if (buffer.kind != VertexPosition && buffer.kind != VertexPositionTexture) {
    Log(LogFatal, "Writing to vertex buffer other than 2D or Shadow not implmented!");
    return false;
  }
  // A negative count is taken as 0 and empties the buffer; three 2D vertices take 3 * 20 = 60
  // bytes.
  size_t bytes = static_cast<size_t>(count < 0 ? 0 : count) * static_cast<size_t>(VertexElementSize(buffer.kind));
  buffer.data.resize(bytes);
  if (bytes) std::memcpy(buffer.data.data(), data, bytes);
  buffer.count = count < 0 ? 0 : count;
  return true;
}
