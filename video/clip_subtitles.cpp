/*
 * Turns the clip time into painted text pictures. Set replaces the list; each Update picks the due
 * texts with their visible letter counts, compares that selection and the client size with the
 * last ones kept, and lays out and paints again only on a difference. Overlays then follow list
 * order.
 */
#include "video/clip_subtitles.h"

#include <algorithm>
#include <string>

#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "render/font.h"
#include "render/text_layout.h"
#include "text/text_db.h"

namespace {
size_t TextLength(int textId) {
  const char16_t* text = GetText(textId);
  return text ? std::char_traits<char16_t>::length(text) : 0;
}
}  // namespace

void CClipSubtitles::Set(std::vector<TClipSubtitle> subtitles) {
  subtitles_ = std::move(subtitles);
  // Entries are indexes into the old list, so they must not outlive it.
  shown_.clear();
  overlays_.clear();
}

bool CClipSubtitles::Update(int64_t timeMs, int clientWidth, int clientHeight) {
  std::vector<TShown> shown;
  for (size_t i = 0; i < subtitles_.size(); ++i) {
    const TClipSubtitle& s = subtitles_[i];
    if (timeMs < s.startMs || timeMs >= s.endMs) continue;
    size_t letters = TextLength(s.textId);
    // The extra step completes the text before its end time, which is itself excluded: 4 letters
    // over 1000 ms give 0 at 0 ms, 1 at 200 and all 4 from 800.
    if (s.type == TClipSubtitle::LeftFloat && s.endMs > s.startMs)
      letters = std::min(
          letters, size_t((timeMs - s.startMs) * int64_t(letters + 1) / (s.endMs - s.startMs)));
    shown.push_back({i, letters});
  }
  if (shown == shown_ && clientWidth == clientWidth_ && clientHeight == clientHeight_) return false;
  shown_ = shown;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  overlays_.clear();

  const TViewState& view = ViewState();
  const int logicalWidth = std::max(view.logicalWidth, 1);
  const int logicalHeight = std::max(view.logicalHeight, 1);
  const int margin = EngineValues().textMargin;
  for (const TShown& entry : shown_) {
    const TClipSubtitle& s = subtitles_[entry.index];
    const TFont* font = FontTable().Font(s.font);
    const char16_t* text = GetText(s.textId);
    // A text with no letters yet stays in shown_, so its first letter counts as a change.
    if (!font || !text || entry.letters == 0) continue;
    std::u16string processed = ProcessTextEscapes(std::u16string(text, entry.letters).c_str());
    const int wrap = int(int64_t(logicalWidth - 2 * margin) * clientWidth / logicalWidth);
    const int align = s.type == TClipSubtitle::LeftFloat ? TextAlignLeft : TextAlignCentre;
    TTextLayout layout;
    LayoutText(*font, processed, wrap, 0, align, 0, layout);
    if (layout.width <= 0 || layout.height <= 0) continue;
    TSubtitleOverlay overlay;
    overlay.width = layout.width;
    overlay.height = layout.height;
    overlay.rgba.assign(size_t(layout.width) * layout.height * 4, 0);
    PaintText(*font, processed, layout, overlay.rgba.data(), size_t(layout.width) * 4,
              overlay.rgba.size());
    // Scaled from logical to client pixels, in 64 bits so the product cannot overflow: height 480,
    // margin 20, shift 0 and client height 960 give 920.
    const int bottom =
        int(int64_t(logicalHeight - margin - s.yShift) * clientHeight / logicalHeight);
    overlay.y = bottom - layout.height;
    overlay.x = s.type == TClipSubtitle::LeftFloat
                    ? int(int64_t(margin) * clientWidth / logicalWidth)
                    : (clientWidth - layout.width) / 2;
    overlays_.push_back(std::move(overlay));
  }
  return true;
}
