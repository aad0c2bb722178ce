#pragma once
// Side-by-side figures in one run: the candidates are timed in turn, round
// after round, so that a busy machine slows them alike; each figure is the
// median over the rounds of wall time and of the whole process's CPU time
// (every thread, from std::clock).

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

struct TRatioTimes {
  double wallMs = 0, cpuMs = 0;
};

// Runs each candidate `repeat` times per round for `rounds` rounds.
inline std::vector<TRatioTimes> TimeSideBySide(const std::vector<std::function<void()>>& candidates,
                                               int rounds, int repeat) {
  std::vector<std::vector<double>> walls(candidates.size()), cpus(candidates.size());
  for (int r = 0; r < rounds; ++r)
    for (size_t c = 0; c < candidates.size(); ++c) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpuStart = std::clock();
      for (int i = 0; i < repeat; ++i) candidates[c]();
      const std::clock_t cpuEnd = std::clock();
      const auto end = std::chrono::steady_clock::now();
      walls[c].push_back(std::chrono::duration<double, std::milli>(end - start).count() / repeat);
      cpus[c].push_back(1000.0 * double(cpuEnd - cpuStart) / CLOCKS_PER_SEC / repeat);
    }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<TRatioTimes> out(candidates.size());
  for (size_t c = 0; c < candidates.size(); ++c) out[c] = {median(walls[c]), median(cpus[c])};
  return out;
}
