// The send path against a loopback server of the test's own, with a key
// made here: what the server receives, how answers are judged, cancelling,
// and the crash uploader posting a dump.

#include "net/email_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "net/email_send.h"
#include "tests/net/loopback_server.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace {

// Both overrides stay in force until they are set again, also across tests, so a test sets them
// before it sends.
void UseServer(const char* path) {
  SetEmailUrlOverride(LoopbackServer().Url(path));
  SetEmailKeyOverride(LoopbackServer().publicPem);
}

}  // namespace

TEST(EmailRequest, TheServerReceivesTheEncryptedAddressWithItsHeaders) {
  UseServer("/ok");
  TEmailOutcome outcome = SubmitEmailAndWait("dorno@example.com");
  EXPECT_EQ(outcome.result, EmailAccepted) << outcome.reason;
  TReceivedRequest got = LoopbackServer().Last();
  // One RSA block of the 2048-bit key, so the size does not vary with the address.
  EXPECT_EQ(got.body.size(), 256u);
  EXPECT_EQ(got.headers["Content-Type"], "application/octet-stream");
  EXPECT_EQ(got.headers["Content-Encoding"], "binary");
  EXPECT_EQ(got.headers["Content-Length"], "256");
  EXPECT_EQ(got.headers["Connection"], "close");
  std::string plain = LoopbackServer().Decrypt(got.body);
  const std::string head = "Email:dorno@example.com\nId:";
  // After the head come exactly 32 characters, the machine identifier. The search for other
  // characters starts behind the head, whose letters are not all hex digits.
  ASSERT_EQ(plain.size(), head.size() + 32) << plain;
  EXPECT_EQ(plain.substr(0, head.size()), head);
  EXPECT_EQ(plain.find_first_not_of("0123456789abcdef", head.size()), std::string::npos);
}

TEST(EmailRequest, AnswersDecideTheOutcomeWithinTheBound) {
  // Both bounds lie below the 700 ms that "/slow" takes to answer, which turns that case into a
  // failure.
  SetEmailTransferBounds(300, 400);
  struct TCase {
    const char* path;
    TEmailResult result;
  };
  const TCase cases[] = {
      {"/ok", EmailAccepted},         {"/ended", EmailEnded},
      {"/empty", EmailFailure},       {"/other", EmailFailure},
      {"/unavailable", EmailFailure}, {"/slow", EmailFailure},  // no answer within the bound
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    UseServer(c.path);
    auto start = std::chrono::steady_clock::now();
    TEmailOutcome outcome = SubmitEmailAndWait("dorno@example.com");
    EXPECT_EQ(outcome.result, c.result) << outcome.reason;
    // Measured in real time, so a bound that is ignored shows up even when the result is right.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  // Nothing listens, no address set, a key of no use, an invalid address.
  SetEmailUrlOverride("http://127.0.0.1:9/api/v1/email");
  EXPECT_EQ(SubmitEmailAndWait("dorno@example.com").result, EmailFailure);
  SetEmailUrlOverride("");
  EXPECT_EQ(SubmitEmailAndWait("dorno@example.com").reason, "no server address set");
  UseServer("/ok");
  SetEmailKeyOverride("not a key");
  EXPECT_EQ(SubmitEmailAndWait("dorno@example.com").result, EmailFailure);
  // The useless key is still set, yet the result names the address: the address is judged before
  // the key is used.
  EXPECT_EQ(SubmitEmailAndWait("dorno@localhost").result, EmailInvalidAddress);
  // A body over 245 bytes is not sent.
  UseServer("/ok");
  // 230 + 12 = 242 bytes pass the address check, whose limit is 255, but the body is 6 + 242 + 4 +
  // 32 = 284 bytes. PKCS #1 v1.5 padding takes 11 of the block's 256 bytes and leaves 245.
  std::string longAddress = std::string(230, 'a') + "@example.com";
  EXPECT_EQ(SubmitEmailAndWait(longAddress).reason, "address too long to encrypt");
  // Only http and https; redirects are not followed; an https peer must be
  // verified.
  SetEmailUrlOverride("file:///etc/passwd");
  EXPECT_EQ(SubmitEmailAndWait("dorno@example.com").result, EmailFailure);
  SetEmailUrlOverride(LoopbackServer().Url("/redirect"));
  // The redirect leads to "/ok", which would be accepted, so a reason of 302 proves that it was
  // not followed.
  EXPECT_EQ(SubmitEmailAndWait("dorno@example.com").reason, "HTTP status 302");
  SetEmailUrlOverride(SelfSignedHttpsUrl("/ok"));
  TEmailOutcome unverified = SubmitEmailAndWait("dorno@example.com");
  EXPECT_EQ(unverified.result, EmailFailure);
  // The server behind this address would answer "OK", and a refused connection would also be
  // EmailFailure, so the text is compared to pin the cause to the certificate.
  EXPECT_EQ(unverified.reason, "SSL peer certificate or SSH remote key was not OK");
  // The bounds outlast this test, so they are widened again for the tests that follow.
  SetEmailTransferBounds(5000, 15000);
}

TEST(EmailRequest, CancellingReturnsAtOnceAndTheLateAnswerIsFreed) {
  UseServer("/slow");
  TEmailOutcome failure;
  // Null means that nothing was started, and only then does failure say why.
  CEmailRequest* request = StartEmailSubmission("dorno@example.com", failure);
  ASSERT_NE(request, nullptr) << failure.reason;
  auto start = std::chrono::steady_clock::now();
  // Gives up the caller's hold, so request must not be touched afterwards. 50 ms is far less than
  // the 700 ms of "/slow", so Release cannot have waited for the worker.
  request->Release();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  for (int i = 0; i < 300 && CEmailRequest::LiveCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(CEmailRequest::LiveCount(), 0);
}

TEST(EmailRequest, SendExceptionPostsADumpAsAForm) {
  CTempDir dir;
  const std::string dump = dir.path() + "/Dorno7VV_v003_0.dmp";
  // The length is given because the data holds a zero byte: 8 + 1 + 4 = 13. The temporary stream
  // closes at the end of the statement, so the file is complete before the uploader opens it.
  std::ofstream(dump, std::ios::binary) << std::string("TGCRASH1\0dump", 13);
  const std::string uploader = std::string(getenv("TG_BINARY_DIR")) + "/SendException";
  std::string output;
  // The product name is quoted for the shell since it contains blanks and must arrive as one
  // argument.
  EXPECT_EQ(RunTool(uploader + " 'Dorno 7 Extra' " + dump + " " +
                        LoopbackServer().Url("/upload_file.php"),
                    &output),
            0)
      << output;
  // Read before the second upload, which would replace the recorded request.
  TReceivedRequest got = LoopbackServer().Last();
  EXPECT_EQ(got.fields["product"].first, "Dorno 7 Extra");
  EXPECT_EQ(got.fields["file"].first, std::string("TGCRASH1\0dump", 13));
  EXPECT_EQ(got.fields["file"].second, "Dorno7VV_v003_0.dmp");
  EXPECT_EQ(
      RunTool(uploader + " 'Dorno 7 Extra' " + dump + " " + LoopbackServer().Url("/upload_refused"),
              &output),
      1);
}
