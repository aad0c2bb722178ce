// Every test binary starts on the test platform, so the log and the fatal
// path work without a window.
#include <gtest/gtest.h>

#include "platform/test/test_platform.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  CTestPlatform platform;
  SetPlatform(&platform);
  TestPlatformInstance() = &platform;
  return RUN_ALL_TESTS();
}
