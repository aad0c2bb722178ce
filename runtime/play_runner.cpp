/*
 * Runs a list of play commands against the game, one frame at a time. Each command is expanded
 * into a queue of small actions, and FrameStarting runs the front action until it asks for another
 * frame, finishes or fails; a failure ends the run with a message naming the command's line.
 * Actions post input and read the game through the play queries, so a posted input takes effect in
 * the frame that follows. FrameDrawn must be called after drawing for screenshots to work. Spoken
 * lines arrive through an observer that lives as long as the runner.
 */
#include "runtime/play_runner.h"

#include <utility>

#include "characters/character_base.h"
#include "commands/script_commands.h"
#include "engine/engine_clock.h"
#include "engine/log.h"
#include "runtime/play_queries.h"

namespace {

// Text ids of the hero's lines in the order spoken. The list only grows, so an index into it, such
// as saidChecked_, stays valid.
std::vector<int> g_heroLines;
// Counts lines of all speakers. Wait uses the number as the identity of the current line, so the
// same text spoken twice still counts as two lines.
int64_t g_linesStarted = 0;
// One slot for the whole program, so runners must not overlap: the second would store ObserveSay
// as its own predecessor.
SayObserver g_previousObserver = nullptr;

void ObserveSay(const CCharacterBase& speaker, int textId) {
  ++g_linesStarted;
  // An empty hero name matches no speaker.
  if (speaker.Name() && *HeroName() && std::string(speaker.Name()) == HeroName())
    g_heroLines.push_back(textId);
  // The observer that was set before still hears each line.
  if (g_previousObserver) g_previousObserver(speaker, textId);
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

const std::vector<int>& HeroLines() { return g_heroLines; }
int64_t LinesStarted() { return g_linesStarted; }

CPlayRunner::CPlayRunner(std::string fileName, std::vector<TPlayCommand> commands,
                         CInputDriver& input, TFrameCapture capture, bool logCommands)
    : fileName_(std::move(fileName)),
      commands_(std::move(commands)),
      input_(input),
      capture_(capture),
      logCommands_(logCommands) {
  g_previousObserver = SetSayObserver(ObserveSay);
}

CPlayRunner::~CPlayRunner() { SetSayObserver(g_previousObserver); }

CPlayRunner::TStep CPlayRunner::Fail(const std::string& message) {
  failure_ =
      "play " + fileName_ + ":" + std::to_string(current_ ? current_->line : 0) + ": " + message;
  return StepFailed;
}

CPlayRunner::TStep CPlayRunner::Fail(const std::string& what, const std::string& expected,
                                     const std::string& found) {
  return Fail(what + " (expected " + expected + ", found " + found + ")");
}

void CPlayRunner::FrameStarting(int64_t frame) {
  frame_ = frame;
  if (finished_) return;
  // Actions that finish at once chain within one frame: an expect followed by a click is checked
  // and, if the click is due, clicked in the same frame. Only StepAgain gives the frame back to
  // the game.
  for (;;) {
    if (actions_.empty()) {
      if (next_ >= commands_.size()) {
        finished_ = true;
        return;
      }
      // Points into commands_, which must therefore not change while the runner is in use.
      current_ = &commands_[next_++];
      if (logCommands_)
        Log(LogInfo, "play %s:%i frame %lli: %s", fileName_.c_str(), current_->line,
            static_cast<long long>(frame_), current_->text.c_str());
      Expand(*current_);
      continue;
    }
    TStep step = actions_.front()();
    if (step == StepAgain) return;
    if (step == StepFailed) {
      // The queue is emptied here, once the action has returned. Doing it inside Fail would
      // destroy the closure that is still running.
      actions_.clear();
      finished_ = true;
      return;
    }
    actions_.pop_front();
  }
}

std::string CPlayRunner::EndedEarly(int64_t frame) const {
  const std::string command = current_ ? "'" + current_->text + "' to finish" : "its first command";
  return "play " + fileName_ + ":" + std::to_string(current_ ? current_->line : 0) +
         ": the game ended early (expected " + command + ", found the game closed at frame " +
         std::to_string(frame) + ")";
}

// The middle of a screenshot: the action raises the request before the frame, the pixels are read
// here, and the action writes them at the next frame. Without a reader captured_ stays false and
// the action fails.
void CPlayRunner::FrameDrawn() {
  if (!captureRequested_ || !capture_.read) return;
  captureRequested_ = false;
  captured_ = capture_.read(pixels_, width_, height_);
}

CPlayRunner::TAction CPlayRunner::Frames(int count) {
  // A count of 3 asks for another frame three times and is done on the fourth call, where the next
  // action starts at once. Zero or less passes no frame.
  return [count]() mutable { return count-- > 0 ? StepAgain : StepDone; };
}

CPlayRunner::TAction CPlayRunner::Posting(std::function<void()> post) {
  bool posted = false;
  return [post = std::move(post), posted]() mutable {
    if (posted) return StepDone;
    post();
    posted = true;
    // Gives up the frame after posting, so the game handles the input before the next action looks
    // at the result.
    return StepAgain;
  };
}

// A left click on a point found when the click is due; the frame that
// delivers it runs before the next action.
CPlayRunner::TAction CPlayRunner::ClickPoint(std::function<bool(TPoint&, std::string&)> where,
                                             int spacingMs, const std::string& what) {
  bool posted = false;
  return [this, where = std::move(where), spacingMs, what, posted]() mutable {
    if (posted) return StepDone;
    // Too soon after an earlier click, two single clicks could be taken for a double click, so the
    // action waits out the spacing.
    if (!input_.ClickDue(spacingMs)) return StepAgain;
    TPoint point;
    std::string failure;
    // The point is looked up once and a miss is final; a play file has to wait for the target to
    // appear before it clicks.
    if (!where(point, failure)) return Fail(what, "a point to click", failure);
    input_.Move(point.x, point.y);
    input_.Click(0);
    posted = true;
    return StepAgain;
  };
}

// At least two frames, then frames until the game is idle. While a line has
// played for 500 ms and the interface is not interactive, a right click
// skips it.
CPlayRunner::TAction CPlayRunner::Wait() {
  // `line` is the number of the line being timed, or -1 for none, and `lineSince` is the clock
  // when its timing last began.
  struct TState {
    int frames = 0;
    int64_t line = -1;
    int32_t lineSince = 0;
  };
  TState state;
  return [this, state]() mutable {
    // Input posted just before needs frames to start scripts or walks; testing at once would find
    // the game still idle.
    if (state.frames < kWaitMinFrames) {
      ++state.frames;
      return StepAgain;
    }
    // Ends the wait even if other scripts are busy, since the story may not move on until the play
    // file clicks.
    if (ScriptWaitsForClick()) return StepDone;
    // The first reason found is kept, and it names what was still busy if the limit is reached.
    std::string busy = BusyScripts();
    if (busy.empty()) busy = BusyDelayedCalls();
    if (busy.empty()) busy = BusyHero();
    if (busy.empty()) busy = UnsettledInterface();
    if (busy.empty()) return StepDone;
    if (state.frames >= kWaitMaxFrames)
      return Fail("wait", "idle within " + std::to_string(kWaitMaxFrames) + " frames",
                  "still busy: " + busy);
    // In play mode a right click opens the inventory, so lines are skipped only while the
    // interface is not interactive.
    if (AnyLinePlaying() && !InterfaceInteractive()) {
      if (state.line != LinesStarted()) {
        state.line = LinesStarted();
        state.lineSince = EngineClock();
      } else if (EngineClock() - state.lineSince >= kLineSkipMs) {
        input_.Click(1);
        // Restarts the timing, or a right click would go out on every further frame. A line first
        // seen at 1000 ms is clicked at 1500 ms and, if it still plays, again at 2000 ms.
        state.lineSince = EngineClock();
      }
    } else {
      state.line = -1;
    }
    ++state.frames;
    return StepAgain;
  };
}

// A right click closes an open inventory; frames follow until it has slid
// out. The held item stays held.
CPlayRunner::TAction CPlayRunner::CloseInventory() {
  // Phase 0 waits for a moment to click, phase 1 for the slide to end. The single click matters,
  // because another one after closing could open the inventory again. The frame limit covers both
  // phases.
  int phase = 0, frames = 0;
  return [this, phase, frames]() mutable {
    if (++frames > kWaitMaxFrames) return Fail("closing the inventory", "closed", "still open");
    if (phase == 0) {
      if (!InventoryOpen()) return StepDone;
      if (!InventoryStill()) return StepAgain;  // let it finish sliding first
      input_.Click(1);
      phase = 1;
      return StepAgain;
    }
    return InventoryOpen() ? StepAgain : StepDone;
  };
}

CPlayRunner::TAction CPlayRunner::UntilInventoryStill() {
  int frames = 0;
  return [this, frames]() mutable {
    // A closed inventory is waited for too, since the click that opens it may not have taken
    // effect yet.
    if (InventoryOpen() && InventoryStill()) return StepDone;
    if (++frames > kWaitMaxFrames)
      return Fail("inventory", "open and still", "still sliding or closed");
    return StepAgain;
  };
}

// Opens the inventory when closed, scrolls to the item and clicks its cell.
void CPlayRunner::PushTake(const std::string& item) {
  actions_.push_back([this, item]() {
    if (!ItemKnown(item)) return Fail("take " + item, "a registered item", "none");
    if (!ItemCarried(item)) return Fail("take " + item, "a carried item", "not carried");
    return StepDone;
  });
  // Right-clicks only when the inventory is closed, as the same click would close an open one. The
  // phase keeps the second call from clicking again.
  actions_.push_back([this, phase = 0]() mutable {
    if (phase == 0 && !InventoryOpen()) {
      input_.Click(1);
      phase = 1;
      return StepAgain;
    }
    return StepDone;
  });
  actions_.push_back(UntilInventoryStill());
  PushScrollTo(item, "take " + item);
  // Looks the cell up again at click time instead of keeping the point found while scrolling.
  actions_.push_back(ClickPoint(
      [item](TPoint& point, std::string& failure) {
        int wheel = 0;
        if (InventoryItemPoint(item, point, wheel)) return true;
        failure = "no cell";
        return false;
      },
      kClickSpacingMs, "take " + item));
}

// Wheel turns page the open inventory until the item's cell is shown.
void CPlayRunner::PushScrollTo(const std::string& item, const std::string& what) {
  actions_.push_back([this, item, what, scrolls = 0]() mutable {
    TPoint point;
    int wheel = 0;
    if (InventoryItemPoint(item, point, wheel)) return StepDone;
    // Must come before the wheel test below: while the inventory slides the query reports a wheel
    // of 0, which would read as an item that is not there.
    if (!InventoryStill()) return StepAgain;
    // An item already in hand gets a message of its own instead of being reported as missing.
    if (HeldItem() == item) return Fail(what, "its cell in the inventory", "it held");
    // A wheel of 0 means there is no page to turn to. At most 100 turns are posted, so an item
    // that no page shows ends in a failure, not an endless loop.
    if (wheel == 0 || ++scrolls > 100) return Fail(what, "its cell in the inventory", "none");
    input_.Wheel(wheel);
    return StepAgain;
  });
}

// Only queues actions; game state is mostly read later, when each action's turn comes. The
// arguments are copied into the closures, and a missing one becomes an empty string.
void CPlayRunner::Expand(const TPlayCommand& c) {
  const std::string arg0 = c.args.empty() ? "" : c.args[0];
  const std::string arg1 = c.args.size() > 1 ? c.args[1] : "";
  auto hotspot = [](const std::string& node) {
    return
        [node](TPoint& point, std::string& failure) { return HotspotPoint(node, point, failure); };
  };
  switch (c.op) {
    case PlayWait:
      actions_.push_back(Wait());
      break;
    case PlayFrames:
      actions_.push_back(Frames(c.number[0]));
      break;
    case PlayHover:
      actions_.push_back(CloseInventory());
      actions_.push_back([this, arg0, posted = false]() mutable {
        if (posted) return StepDone;
        TPoint point;
        std::string failure;
        if (!HotspotPoint(arg0, point, failure)) return Fail("hover " + arg0, "a hotspot", failure);
        input_.Move(point.x, point.y);
        posted = true;
        return StepAgain;
      });
      break;
    case PlayClickNode:
      actions_.push_back(CloseInventory());
      actions_.push_back(ClickPoint(hotspot(arg0), kClickSpacingMs, "click " + arg0));
      break;
    case PlayDClickNode:
      actions_.push_back(CloseInventory());
      actions_.push_back(ClickPoint(hotspot(arg0), kClickSpacingMs, "dclick " + arg0));
      // The second click differs only in its shorter spacing. It looks the hotspot up again,
      // because the scene may have scrolled since the first.
      actions_.push_back(ClickPoint(hotspot(arg0), kDoubleClickSpacingMs, "dclick " + arg0));
      break;
    // Fixed screen coordinates, with no inventory closed first, so the click can also land on a
    // panel or menu.
    case PlayClickAt: {
      int x = c.number[0], y = c.number[1];
      actions_.push_back(ClickPoint(
          [x, y](TPoint& point, std::string&) {
            point = {x, y};
            return true;
          },
          kClickSpacingMs, "click"));
      break;
    }
    case PlayRClick: {
      bool at = c.hasPosition;
      int x = c.number[0], y = c.number[1];
      actions_.push_back(Posting([this, at, x, y]() {
        if (at) input_.Move(x, y);
        input_.Click(1);
      }));
      break;
    }
    case PlayWheel: {
      int n = c.number[0];
      actions_.push_back(Posting([this, n]() { input_.Wheel(n); }));
      break;
    }
    case PlayKey: {
      int character = 0;
      // A code of 0 or more is posted as a key and -1 as a typed character; any lower code posts
      // nothing.
      int code = PlayKeyCode(arg0, &character);
      actions_.push_back(Posting([this, code, character]() {
        // As the window posts them: Space is a key and a typed blank, a
        // letter only a typed character.
        if (code >= 0) input_.Key(code);
        if (code == 8) input_.Char(' ');
        if (code == -1) input_.Char(character);
      }));
      break;
    }
    case PlayTake:
      PushTake(arg0);
      break;
    // The held item can be tested during expansion, because the actions of earlier commands have
    // all finished by then. The inventory is closed before the click so that it reaches the scene.
    case PlayUse:
      // An item already held (from the scene, say) is not taken again.
      if (HeldItem() != arg0) PushTake(arg0);
      actions_.push_back(CloseInventory());
      actions_.push_back(ClickPoint(hotspot(arg1), kClickSpacingMs, "use " + arg0 + " " + arg1));
      break;
    // Takes the first item, then clicks the second with the inventory left open, since the target
    // is a cell there and not in the scene.
    case PlayCombine:
      PushTake(arg0);
      actions_.push_back([this, item = arg1, what = "combine " + arg0 + " " + arg1]() {
        if (!ItemCarried(item)) return Fail(what, "a carried item " + item, "not carried");
        return StepDone;
      });
      PushScrollTo(arg1, "combine " + arg0 + " " + arg1);
      actions_.push_back(ClickPoint(
          [item = arg1](TPoint& point, std::string& failure) {
            int wheel = 0;
            // Asked again at click time to tell an item that is no longer carried from one that is
            // merely on another page.
            if (!ItemCarried(item)) {
              failure = "not carried";
              return false;
            }
            if (InventoryItemPoint(item, point, wheel)) return true;
            failure = "not on the inventory page";
            return false;
          },
          kClickSpacingMs, "combine " + arg0 + " " + arg1));
      break;
    // With three rows, 0 to 2 are accepted; 3 fails with "3 dialog rows" as the reason.
    case PlayChoose: {
      int row = c.number[0];
      actions_.push_back(ClickPoint(
          [row](TPoint& point, std::string& failure) {
            int rows = DialogRowCount();
            if (row < 0 || row >= rows || !DialogRowPoint(row, point)) {
              failure = std::to_string(rows) + " dialog rows";
              return false;
            }
            return true;
          },
          kClickSpacingMs, "choose " + arg0));
      break;
    }
    case PlayMenu: {
      int id = c.number[0];
      actions_.push_back(ClickPoint(
          [id](TPoint& point, std::string& failure) {
            bool enabled = false;
            if (!MenuButtonPoint(id, point, enabled, failure)) return false;
            // The button was found, so `failure` is still empty and needs a reason here.
            if (!enabled) failure = "it disabled";
            return enabled;
          },
          kClickSpacingMs, "menu " + arg0));
      break;
    }
    case PlaySlot: {
      int slot = c.number[0];
      actions_.push_back(
          ClickPoint([slot](TPoint& point,
                            std::string& failure) { return MenuSlotPoint(slot, point, failure); },
                     kClickSpacingMs, "slot " + arg0));
      break;
    }
    // Compared as text and tested once, in the frame the command is reached, so a value that a
    // running script will change needs a wait before it. The number 1 matches "1" but not "01".
    case PlayExpect:
      actions_.push_back([this, name = arg0, want = arg1]() {
        std::string value;
        if (!NamedValue(name, value)) return Fail("expect " + name, want, "no such named value");
        if (value != want) return Fail("expect " + name, want, value);
        return StepDone;
      });
      break;
    case PlayExpectSame:
      actions_.push_back([this, first = arg0, second = arg1]() {
        const std::string what = "expect-same " + first + " " + second;
        std::string a, b;
        if (!NamedValue(first, a)) return Fail(what, "a named value " + first, "none");
        if (!NamedValue(second, b)) return Fail(what, "a named value " + second, "none");
        if (a != b) return Fail(what, first + " = " + second, a + " and " + b);
        return StepDone;
      });
      break;
    case PlayExpectHeld:
      actions_.push_back([this, want = arg0]() {
        std::string held = HeldItem();
        // The word none stands for empty hands, so a play file can expect that state by name.
        std::string shown = held.empty() ? "none" : held;
        if (shown != want) return Fail("expect-held", want, shown);
        return StepDone;
      });
      break;
    case PlayExpectScene:
      actions_.push_back([this, want = arg0]() {
        std::string scene = CurrentSceneName();
        if (scene != want) return Fail("expect-scene", want, scene.empty() ? "none" : scene);
        return StepDone;
      });
      break;
    case PlayExpectCarried:
    case PlayExpectNotCarried: {
      bool want = c.op == PlayExpectCarried;
      actions_.push_back([this, item = arg0, want, name = c.text]() {
        // An unregistered name fails even when the item is expected not to be carried, so a
        // misspelt name cannot pass.
        if (!ItemKnown(item)) return Fail(name, "a registered item", "none");
        bool carried = ItemCarried(item);
        if (carried != want)
          return Fail(name, want ? "carried" : "not carried", carried ? "carried" : "not carried");
        return StepDone;
      });
      break;
    }
    case PlayExpectShown:
    case PlayExpectHidden: {
      bool want = c.op == PlayExpectShown;
      actions_.push_back([this, node = arg0, want, name = c.text]() {
        bool shown = false;
        // A missing node fails in both directions: hidden means present but not visible.
        if (!NodeShown(node, shown)) return Fail(name, want ? "shown" : "hidden", "no such node");
        if (shown != want) return Fail(name, want ? "shown" : "hidden", shown ? "shown" : "hidden");
        return StepDone;
      });
      break;
    }
    case PlayExpectLabel: {
      int id = c.number[0];
      actions_.push_back([this, id]() {
        std::string shown;
        if (!LabelShows(id, shown)) return Fail("expect-label", std::to_string(id), shown);
        return StepDone;
      });
      break;
    }
    case PlayExpectSaid: {
      int id = c.number[0];
      actions_.push_back([this, id]() {
        const std::vector<int>& lines = HeroLines();
        std::string said;
        bool found = false;
        for (size_t i = saidChecked_; i < lines.size(); ++i) {
          if (!said.empty()) said += " ";
          said += std::to_string(lines[i]);
          if (lines[i] == id) found = true;
        }
        saidChecked_ = lines.size();
        if (!found) return Fail("expect-said", std::to_string(id), said.empty() ? "none" : said);
        return StepDone;
      });
      break;
    }
    case PlayScreenshot:
      // Phase 0 requests the capture and lets one frame draw; the next call writes what FrameDrawn
      // read. Clearing captured_ keeps an earlier screenshot's pixels from being written under
      // this path.
      actions_.push_back([this, path = arg0, phase = 0]() mutable {
        if (phase == 0) {
          captureRequested_ = true;
          captured_ = false;
          phase = 1;
          return StepAgain;
        }
        if (!captured_) return Fail("screenshot " + path, "a drawn frame", "none");
        if (!capture_.write || !capture_.write(path, pixels_, width_, height_))
          return Fail("screenshot " + path, "a written file", "an error writing " + Quoted(path));
        return StepDone;
      });
      break;
  }
}
