#pragma once
// Welding of shadow and outline meshes: the first kept vertex within 0.01
// of a point on all three axes (strictly). The kept points are filed in a
// hash grid of cells twice that size, so a lookup compares only the points
// of the 27 cells around the point's own, not every point kept so far.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CWeldGrid {
 public:
  static constexpr float kDistance = 0.01f;

  // The index of the first added point that `p` welds to, -1 for none.
  int64_t Find(const float p[3]) const;
  // Files the point under the next index (0, 1, 2, ... in order of adding).
  void Add(const float p[3]);
  size_t Size() const { return points_.size(); }

 private:
  static bool Cell(const float p[3], int64_t cell[3]);
  static uint64_t Key(int64_t x, int64_t y, int64_t z);

  std::vector<float> points_;                   // 3 floats a point
  std::vector<int64_t> next_;                   // the earlier point of the same bucket, -1 none
  std::unordered_map<uint64_t, int64_t> head_;  // bucket key -> its latest point
};
