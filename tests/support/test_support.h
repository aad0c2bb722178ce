#pragma once
// Helpers shared by the tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"

// The test platform installed by the test main.
CTestPlatform*& TestPlatformInstance();

// Thrown by CFatalThrow's handler in place of ending the process.
struct TFatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// While alive, a fatal error throws TFatalError with its message.
class CFatalThrow {
 public:
  CFatalThrow();
  ~CFatalThrow();

 private:
  FatalHandler previous_;
};

// While alive, fatal errors are recorded and the fatal call returns, so the
// code under test carries on along its failure path.
class CFatalRecorder {
 public:
  CFatalRecorder();
  ~CFatalRecorder();
  static std::vector<std::string>& Messages();

 private:
  FatalHandler previous_;
};

// Expects `statement` to raise exactly the fatal error `message`.
#define EXPECT_FATAL(statement, message)                                  \
  do {                                                                    \
    CFatalThrow fatalThrow_;                                              \
    try {                                                                 \
      statement;                                                          \
      ADD_FAILURE() << "expected fatal error: " << (message);             \
    } catch (const TFatalError& e) {                                      \
      EXPECT_EQ(std::string(e.what()), std::string(message));             \
    }                                                                     \
  } while (0)

// Moves the test platform's clock and the engine clock forward by `ms`, in
// steps of at most 50 ms (which the engine clock accepts whole).
void AdvanceClock(int ms);

// Temporary folder removed with its contents when the object dies.
class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  const std::string& path() const { return path_; }  // no trailing slash

 private:
  std::string path_;
};
