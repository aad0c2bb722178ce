#include "render/weld_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the weld distance: two points that weld lie in the same or
// neighbouring cells even after the rounding of the division.
constexpr double kCell = 2.0 * CWeldGrid::kDistance;
constexpr double kCellLimit = 4.0e18;  // cells past this share one

bool Welds(const float* q, const float* p) {
  return std::fabs(q[0] - p[0]) < CWeldGrid::kDistance &&
         std::fabs(q[1] - p[1]) < CWeldGrid::kDistance &&
         std::fabs(q[2] - p[2]) < CWeldGrid::kDistance;
}

}  // namespace

// False for a point with a coordinate that is not finite: it welds to
// nothing, so it is never filed.
bool CWeldGrid::Cell(const float p[3], int64_t cell[3]) {
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(p[k])) return false;
    cell[k] = int64_t(std::clamp(std::floor(double(p[k]) / kCell), -kCellLimit, kCellLimit));
  }
  return true;
}

uint64_t CWeldGrid::Key(int64_t x, int64_t y, int64_t z) {
  // Cells that share a key only share a bucket: every point is compared.
  uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull;
  h ^= uint64_t(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= uint64_t(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h;
}

int64_t CWeldGrid::Find(const float p[3]) const {
  int64_t cell[3];
  if (!Cell(p, cell)) return -1;
  int64_t best = -1;
  for (int64_t dz = -1; dz <= 1; ++dz)
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dx = -1; dx <= 1; ++dx) {
        auto bucket = head_.find(Key(cell[0] + dx, cell[1] + dy, cell[2] + dz));
        if (bucket == head_.end()) continue;
        // A bucket runs from its latest point back: the last match is its first.
        for (int64_t i = bucket->second; i >= 0; i = next_[size_t(i)])
          if ((best < 0 || i < best) && Welds(&points_[size_t(i) * 3], p)) best = i;
      }
  return best;
}

void CWeldGrid::Add(const float p[3]) {
  const int64_t index = int64_t(next_.size());
  points_.insert(points_.end(), p, p + 3);
  next_.push_back(-1);
  int64_t cell[3];
  if (!Cell(p, cell)) return;
  auto [bucket, fresh] = head_.try_emplace(Key(cell[0], cell[1], cell[2]), index);
  if (!fresh) {
    next_.back() = bucket->second;
    bucket->second = index;
  }
}
