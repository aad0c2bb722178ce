#pragma once
// A loopback HTTP server of the tests' own on 127.0.0.1, with a 2048-bit RSA
// key made at start (never one kept in the repository). Paths: "/ok",
// "/ended", "/empty", "/other", "/unavailable" (503 with "OK"), "/slow" (OK
// after 700 ms), "/upload_file.php" (200), "/upload_refused" (500) and "/redirect" (302
// to "/ok", with "OK").

#include <map>
#include <memory>
#include <string>

struct TReceivedRequest {
  std::string body;
  std::map<std::string, std::string> headers;
  // Multipart fields: name to contents and file name.
  std::map<std::string, std::pair<std::string, std::string>> fields;
};

class CLoopbackServer {
 public:
  CLoopbackServer();
  ~CLoopbackServer();
  std::string Url(const char* path) const;
  TReceivedRequest Last();
  // The body decrypted with the server's private key; "" when it fails.
  std::string Decrypt(const std::string& cipher);

  std::string publicPem;
  int port = 0;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// One server for the whole test program.
CLoopbackServer& LoopbackServer();

// An https server on 127.0.0.1 with a self-signed certificate, answering
// "OK" at "/ok".
std::string SelfSignedHttpsUrl(const char* path);
