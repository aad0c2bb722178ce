/*
 * Runs one frame in a fixed order: clock, quality flags, queued events, processes, then the
 * installed steps. The clock moves first because later steps are handed its new time. The quality
 * reducer keeps its state between frames, and its flags are copied into EngineValues for other
 * code.
 */
#include "engine/engine_tick.h"
#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/frame.h"
#include "engine/process.h"
#include "engine/quality.h"

namespace {
CQualityReducer g_quality;
}  // namespace

TEngineTickSteps& EngineTickSteps() {
  static TEngineTickSteps steps;
  return steps;
}

void ResetEngineTick() {
  g_quality.Reset();
  EngineValues().realShadows = g_quality.RealShadows();
  EngineValues().outlines = g_quality.Outlines();
}

void TickEngine() {
  TEngineTickSteps& steps = EngineTickSteps();
  TEngineValues& values = EngineValues();

  // The clock reads the tick count once and moves by the clamped frame time;
  // the quality reduction sees the unclamped time.
  int32_t frameTime = AdvanceEngineClock();

  int realShadows = 0, wantOutlines = 0;
  if (steps.qualitySettings) steps.qualitySettings(realShadows, wantOutlines);
  g_quality.Frame(frameTime, realShadows, wantOutlines, values.autoQuality);
  values.realShadows = g_quality.RealShadows();
  values.outlines = g_quality.Outlines();

  // At most 20 events leave the queue per frame; the rest wait for later ticks.
  EventQueue().Take(DeliverEvent);
  TickProcesses();
  if (steps.runScriptThreads) steps.runScriptThreads();
  // Clock 1200 gives 1200 % 800 = 400, still hidden; 1201 shows the caret.
  if (steps.blinkCaret) steps.blinkCaret(CaretBlinkVisible(EngineClock()));
  if (steps.nodePass) steps.nodePass(EngineClock());
  if (steps.updateCharacters) steps.updateCharacters();
  if (steps.transformPass) steps.transformPass();
  if (steps.drawScene)
    steps.drawScene();
  else
    BeginFrame();
}
