/*
 * Plays the platform for tests out of plain member fields. A test sets sizes, cursor, events and
 * fail flags first; the calls answer from those fields and record what they were asked, such as
 * sleeps, boxes and client rectangles, for the test to check afterwards. Nothing here opens a real
 * window or GL context.
 */
#include "platform/test/test_platform.h"

#include <cstdio>

int CTestPlatform::CreateGLWindow(const char*, int& width, int& height, int) {
  if (fullScreen) {
    width = workWidth;
    height = workHeight;
  }
  // The window counts as open even when the context then fails, which leaves the state
  // CreateGLContextQuiet can start from.
  window = true;
  clientWidth = width;
  clientHeight = height;
  return CreateGLContext();
}

int CTestPlatform::CreateGLContext() {
  if (failCreateContext) return 0;
  context = true;
  return 1;
}

int CTestPlatform::CreateGLContextQuiet() {
  if (failCreateContext || context || !window) return 0;
  context = true;
  return 1;
}

void CTestPlatform::KillGLWindow() { window = context = false; }

void CTestPlatform::GetClientRect(int& x, int& y, int& width, int& height) {
  x = clientX;
  y = clientY;
  width = clientWidth;
  height = clientHeight;
}

void CTestPlatform::SetClientRect(int x, int y, int width, int height) {
  clientX = x;
  clientY = y;
  clientWidth = width;
  clientHeight = height;
  clientRectsSet.push_back({x, y, width, height});
}

// Joins the back of the queue, so events already waiting are polled first.
void CTestPlatform::PostGraphNotify() {
  TWindowEvent e;
  e.kind = TWindowEvent::GraphNotify;
  events.push_back(e);
}

bool CTestPlatform::MakeContextCurrent(bool current) {
  return !failMakeCurrent && !(current && failRestoreContext);
}

bool CTestPlatform::DeleteContext() {
  if (failDeleteContext) return false;
  context = false;
  return true;
}

void CTestPlatform::GetWorkArea(int& width, int& height) {
  width = workWidth;
  height = workHeight;
}

void CTestPlatform::GetFrameSize(int& width, int& height) {
  width = frameWidth;
  height = frameHeight;
}

bool CTestPlatform::PollEvent(TWindowEvent& event) {
  if (events.empty()) return false;
  event = events.front();
  events.pop_front();
  return true;
}

void CTestPlatform::Sleep(int milliseconds) {
  sleeps.push_back(milliseconds);
  // With advanceOnSleep off the argument is recorded but the clock stands still.
  if (advanceOnSleep) now += milliseconds;
}

bool CTestPlatform::GetCursorPos(int& x, int& y) {
  x = cursorX;
  y = cursorY;
  return cursorKnown;
}

void CTestPlatform::ShowMessageBox(const char* title, const char* text, TMessageBoxKind kind) {
  boxes.push_back({title, text, kind});
}

void CTestPlatform::DebugOutput(const char* text) {
  debugLines.emplace_back(text);
  if (echoDebug) fprintf(stderr, "%s\n", text);
}

bool CTestPlatform::CreateDirectory(const std::string& path) {
  createdDirectories.push_back(path);
  return true;
}

CTestPlatform& InstallTestPlatform() {
  // One object for the process: a second call returns it with the state the first user left.
  static CTestPlatform platform;
  SetPlatform(&platform);
  return platform;
}
