/*
 * Implements the shared test helpers: scoped fatal handlers, a temporary folder and a clock that
 * moves in steps. The handler classes save the previous handler and restore it on destruction, so
 * they must be nested, not interleaved.
 */
#include "tests/support/test_support.h"

#include <filesystem>
#include <random>

#include "engine/engine_clock.h"

CTestPlatform*& TestPlatformInstance() {
  static CTestPlatform* platform = nullptr;
  return platform;
}

namespace {
void ThrowFatal(const char* message) { throw TFatalError(message); }
void RecordFatal(const char* message) { CFatalRecorder::Messages().emplace_back(message); }
}  // namespace

CFatalThrow::CFatalThrow() : previous_(SetFatalHandler(ThrowFatal)) {}
CFatalThrow::~CFatalThrow() { SetFatalHandler(previous_); }

CFatalRecorder::CFatalRecorder() : previous_(SetFatalHandler(RecordFatal)) { Messages().clear(); }
CFatalRecorder::~CFatalRecorder() { SetFatalHandler(previous_); }
std::vector<std::string>& CFatalRecorder::Messages() {
  static std::vector<std::string> messages;
  return messages;
}

CTempDir::CTempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto p = base / ("tgtest-" + std::to_string(rd()));
    // Returns false when the name is already taken, and the loop then draws another.
    if (std::filesystem::create_directory(p)) {
      path_ = p.string();
      break;
    }
  }
}

CTempDir::~CTempDir() {
  // With an error code, remove_all reports failures without throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void AdvanceClock(int ms) {
  while (ms > 0) {
    // 120 ms become steps of 50, 50 and 20.
    int step = ms > 50 ? 50 : ms;
    TestPlatformInstance()->now += step;
    AdvanceEngineClock();
    ms -= step;
  }
}
