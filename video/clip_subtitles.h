#pragma once
// The timed texts of a clip: each shows its text from its start to its end
// time (clip milliseconds), white, in its font. A centred subtitle sits with
// its bottom at the logical height less the text margin and its shift; a
// left-floating one starts at the text margin and is typed out letter by
// letter over its time. Painted headless into RGBA pictures at the client
// resolution, which the player draws blended over the frame.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TClipSubtitle {
  enum Type { Centred = 0, LeftFloat = 1 };
  int textId = 0;
  int startMs = 0, endMs = 0;
  int yShift = 0;
  int type = Centred;
  int font = 0;
};

struct TSubtitleOverlay {
  int x = 0, y = 0;  // client pixels, top left
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows packed
};

class CClipSubtitles {
 public:
  void Set(std::vector<TClipSubtitle> subtitles);
  bool Empty() const { return subtitles_.empty(); }
  // Lays out what is due at `timeMs` for the client size; true when the
  // overlays changed since the previous call.
  bool Update(int64_t timeMs, int clientWidth, int clientHeight);
  const std::vector<TSubtitleOverlay>& Overlays() const { return overlays_; }

 private:
  // What is shown: per due subtitle its index and visible letter count.
  struct TShown {
    size_t index;
    size_t letters;
    bool operator==(const TShown&) const = default;
  };
  std::vector<TClipSubtitle> subtitles_;
  std::vector<TShown> shown_;
  int clientWidth_ = 0, clientHeight_ = 0;
  std::vector<TSubtitleOverlay> overlays_;
};
