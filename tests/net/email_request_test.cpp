// The send path against a loopback server of the test's own, with a key
// made here: what the server receives, how answers are judged, cancelling,
// and the crash uploader posting a dump.

#include "net/email_request.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "net/email_send.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace {

// A loopback server with a fresh 2048-bit key; every handler records what
// it received.
class CLoopbackServer {
 public:
  CLoopbackServer() {
    key_.reset(EVP_RSA_gen(2048));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key_.get());
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    publicPem.assign(data, size_t(size));

    auto answer = [this](const char* path, int status, const char* body, int delayMs) {
      server_.Post(path, [=, this](const httplib::Request& request, httplib::Response& response) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          last_ = request;
        }
        if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        response.status = status;
        response.set_content(body, "text/plain");
      });
    };
    answer("/ok", 200, "OK", 0);
    answer("/ended", 200, "ENDED", 0);
    answer("/empty", 200, "", 0);
    answer("/other", 200, "NOPE", 0);
    answer("/unavailable", 503, "OK", 0);
    answer("/slow", 200, "OK", 700);
    answer("/upload_file.php", 200, "thanks", 0);
    answer("/upload_refused", 500, "no", 0);
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~CLoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  httplib::Request Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }
  std::string Decrypt(const std::string& cipher) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key_.get(), nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY_decrypt_init(context.get());
    EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
    std::string plain(256, '\0');
    size_t length = plain.size();
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in,
                         cipher.size()) <= 0)
      return "";
    plain.resize(length);
    return plain;
  }

  std::string publicPem;
  int port = 0;

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  httplib::Request last_;
};

CLoopbackServer& Server() {
  static CLoopbackServer server;
  return server;
}

void UseServer(const char* path) {
  SetEmailUrlOverride(Server().Url(path));
  SetEmailKeyOverride(Server().publicPem);
}

}  // namespace

TEST(EmailRequest, TheServerReceivesTheEncryptedAddressWithItsHeaders) {
  UseServer("/ok");
  TEmailOutcome outcome = SubmitEmailAndWait("dorno@example.com");
  EXPECT_EQ(outcome.result, EmailAccepted) << outcome.reason;
  httplib::Request got = Server().Last();
  EXPECT_EQ(got.body.size(), 256u);
  EXPECT_EQ(got.get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_EQ(got.get_header_value("Content-Encoding"), "binary");
  EXPECT_EQ(got.get_header_value("Content-Length"), "256");
  EXPECT_EQ(got.get_header_value("Connection"), "close");
  std::string plain = Server().Decrypt(got.body);
  const std::string head = "Email:dorno@example.com\nId:";
  ASSERT_EQ(plain.size(), head.size() + 32) << plain;
  EXPECT_EQ(plain.substr(0, head.size()), head);
  EXPECT_EQ(plain.find_first_not_of("0123456789abcdef", head.size()), std::string::npos);
}

TEST(EmailRequest, AnswersDecideTheOutcomeWithinTheBound) {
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
  EXPECT_EQ(SubmitEmailAndWait("dorno@localhost").result, EmailInvalidAddress);
  // A body over 245 bytes is not sent.
  UseServer("/ok");
  std::string longAddress = std::string(230, 'a') + "@example.com";
  EXPECT_EQ(SubmitEmailAndWait(longAddress).reason, "address too long to encrypt");
  // Only http and https.
  SetEmailUrlOverride("file:///etc/passwd");
  EXPECT_EQ(SubmitEmailAndWait("dorno@example.com").result, EmailFailure);
  SetEmailTransferBounds(5000, 15000);
}

TEST(EmailRequest, CancellingReturnsAtOnceAndTheLateAnswerIsFreed) {
  UseServer("/slow");
  TEmailOutcome failure;
  CEmailRequest* request = StartEmailSubmission("dorno@example.com", failure);
  ASSERT_NE(request, nullptr) << failure.reason;
  auto start = std::chrono::steady_clock::now();
  request->Release();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  for (int i = 0; i < 300 && CEmailRequest::LiveCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(CEmailRequest::LiveCount(), 0);
}

TEST(EmailRequest, SendExceptionPostsADumpAsAForm) {
  CTempDir dir;
  const std::string dump = dir.path() + "/Dorno7VV_v003_0.dmp";
  std::ofstream(dump, std::ios::binary) << std::string("TGCRASH1\0dump", 13);
  const std::string uploader = std::string(getenv("TG_BINARY_DIR")) + "/SendException";
  std::string output;
  EXPECT_EQ(RunTool(uploader + " 'Dorno 7 Extra' " + dump + " " + Server().Url("/upload_file.php"),
                    &output),
            0)
      << output;
  httplib::Request got = Server().Last();
  EXPECT_EQ(got.get_file_value("product").content, "Dorno 7 Extra");
  EXPECT_EQ(got.get_file_value("file").content, std::string("TGCRASH1\0dump", 13));
  EXPECT_EQ(got.get_file_value("file").filename, "Dorno7VV_v003_0.dmp");
  EXPECT_EQ(RunTool(uploader + " 'Dorno 7 Extra' " + dump + " " + Server().Url("/upload_refused"),
                    &output),
            1);
}
