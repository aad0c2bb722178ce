// dorno7 as a process: a crash test leaves a dump that tgdump reads, and the
// next start files it and hands it to SendException, which posts it to the
// loopback server.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/net/loopback_server.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

TEST(CrashUpload, ACrashTestDumpIsReadableAndUploadedAtTheNextStart) {
  const std::string bin = getenv("TG_BINARY_DIR");
  if (!std::filesystem::exists(bin + "/dorno7") || !std::filesystem::exists(bin + "/demo"))
    GTEST_SKIP() << "dorno7 or the demo game folder not built";
  CTempDir user;
  const std::string start = "SDL_VIDEODRIVER=offscreen '" + bin + "/dorno7' '" + bin +
                            "/demo' --windowed --user-dir '" + user.path() + "' ";
  std::string out;
  // Killed by SIGSEGV (11): the shell reports 128 + 11.
  EXPECT_EQ(RunShell(start + "--crash-test segv </dev/null", out), 128 + 11) << out;
  const std::string dump = user.path() + "/_exception.dmp";
  ASSERT_TRUE(std::filesystem::exists(dump)) << out;

  EXPECT_EQ(RunTool(bin + "/tools/tgdump/tgdump crash '" + dump + "'", &out), 0) << out;
  EXPECT_NE(out.find("signal: SIGSEGV (11)"), std::string::npos) << out;
  EXPECT_NE(out.find(" CrashTestFault(char const*)"), std::string::npos) << out;
  EXPECT_NE(out.find("log tail:\nCrash test: segv\n"), std::string::npos) << out;

  EXPECT_EQ(RunShell(start + "--frames 2 --crash-url '" + LoopbackServer().Url("/upload_file.php") +
                         "' </dev/null",
                     out),
            0)
      << out;
  EXPECT_FALSE(std::filesystem::exists(dump));
  const std::string archived = user.path() + "/Dorno7VV_v003_0.dmp";
  ASSERT_TRUE(std::filesystem::exists(archived));
  TReceivedRequest got = LoopbackServer().Last();
  EXPECT_EQ(got.fields["product"].first, "Dorno 7 Extra");
  EXPECT_EQ(got.fields["file"].second, "Dorno7VV_v003_0.dmp");
  EXPECT_EQ(got.fields["file"].first.size(), std::filesystem::file_size(archived));
}
