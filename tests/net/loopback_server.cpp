/*
 * Gives the network tests servers inside their own process, bound to free ports on the loopback
 * address. The http server answers each path with a fixed status, body and delay, and most paths
 * first record the request, which the handler and the test's thread share under a mutex. Its RSA
 * key pair ties the two ends together: tests hand the public half to the sender, and the private
 * half decrypts what arrived. A second server speaks https with a self-signed certificate, for
 * checking that clients reject it. Each server starts at its first use and lives until the process
 * exits.
 */
#include "tests/net/loopback_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <chrono>
#include <mutex>
#include <thread>

struct CLoopbackServer::TImpl {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  // Guarded by mutex, as handlers write it on the server's threads while tests read it.
  TReceivedRequest last;
};

CLoopbackServer::CLoopbackServer() : impl_(std::make_unique<TImpl>()) {
  impl_->key.reset(EVP_RSA_gen(2048));
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), impl_->key.get());
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  publicPem.assign(data, size_t(size));

  TImpl* impl = impl_.get();
  // Registers one path. The handler keeps plain pointers: impl stays valid because the destructor
  // joins the thread before it is freed, and path and body must be string literals or live as
  // long.
  auto answer = [impl](const char* path, int status, const char* body, int delayMs) {
    impl->server.Post(path, [=](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard<std::mutex> lock(impl->mutex);
        // Starts from an empty record, so headers and form fields of an earlier request cannot
        // show up in this one.
        impl->last = TReceivedRequest();
        impl->last.body = request.body;
        for (const auto& [name, value] : request.headers) impl->last.headers[name] = value;
        for (const auto& [name, file] : request.files)
          impl->last.fields[name] = {file.content, file.filename};
      }
      // The delay comes after the lock is released and the request recorded, so Last() is not held
      // up by a slow answer.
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
  // 700 ms is longer than the 400 ms bound of the outcome test and long enough to cancel a request
  // before its answer.
  answer("/slow", 200, "OK", 700);
  answer("/upload_file.php", 200, "thanks", 0);
  answer("/upload_refused", 500, "no", 0);
  // Does not record the request, so Last() still returns the one before it.
  impl_->server.Post("/redirect", [](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", "/ok");
    response.set_content("OK", "text/plain");
  });
  // Binding comes before the thread starts, so the port is known by the time Url() can be called.
  port = impl_->server.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([impl] { impl->server.listen_after_bind(); });
  // A stop before the accept loop has begun would be lost, and the join at
  // exit would wait for ever.
  for (int i = 0; i < 500 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

CLoopbackServer::~CLoopbackServer() {
  // Stopping makes listen_after_bind return, without which the join would not end.
  impl_->server.stop();
  impl_->thread.join();
}

std::string CLoopbackServer::Url(const char* path) const {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

TReceivedRequest CLoopbackServer::Last() {
  // The copy is made under the lock, so the caller may read it freely while further requests
  // arrive.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->last;
}

std::string CLoopbackServer::Decrypt(const std::string& cipher) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new(impl_->key.get(), nullptr), EVP_PKEY_CTX_free);
  EVP_PKEY_decrypt_init(context.get());
  // The padding has to match the sender's, or the text does not come back.
  EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
  std::string plain(256, '\0');
  // Holds the buffer's capacity on entry and the length of the plain text afterwards, to which the
  // string is then cut. 256 bytes are enough for any block of a 2048-bit key.
  size_t length = plain.size();
  const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
  if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in,
                       cipher.size()) <= 0)
    return "";
  plain.resize(length);
  return plain;
}

CLoopbackServer& LoopbackServer() {
  // One server and one key pair for the whole process, so the port and publicPem stay the same
  // from test to test.
  static CLoopbackServer server;
  return server;
}

namespace {

// An https server whose certificate nobody signed.
struct THttpsServer {
  THttpsServer() {
    key = EVP_RSA_gen(2048);
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid for an hour from now, so that its dates are no ground for refusal.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name and the signature is made with the certificate's own
    // key, so no known authority stands behind it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    server = std::make_unique<httplib::SSLServer>(cert, key);
    server->Post("/ok", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("OK", "text/plain");
    });
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    for (int i = 0; i < 500 && !server->is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~THttpsServer() {
    // The thread has to end before the key and certificate are freed, since it may still be using
    // them for a connection.
    server->stop();
    thread.join();
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
};

}  // namespace

std::string SelfSignedHttpsUrl(const char* path) {
  // Made at the first call, so a run that asks for no https address creates neither key nor
  // certificate.
  static THttpsServer https;
  return "https://127.0.0.1:" + std::to_string(https.port) + path;
}
