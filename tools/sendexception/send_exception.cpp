// SendException TITLE DUMP URL: posts a crash dump to the crash-report
// address as a multipart form (fields "product" and "file"). Exit code 0
// when the server answers 2xx, else 1.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/http_client.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: SendException TITLE DUMP URL\n");
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "SendException: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string path = argv[2];
  size_t slash = path.rfind('/');
  THttpPost post;
  post.url = argv[3];
  post.form.push_back({"product", argv[1], ""});
  post.form.push_back({"file", dump, slash == std::string::npos ? path : path.substr(slash + 1)});
  THttpResponse response = HttpPost(post);
  if (!response.transferred) {
    std::fprintf(stderr, "SendException: %s\n", response.error.c_str());
    return 1;
  }
  if (response.status < 200 || response.status > 299) {
    std::fprintf(stderr, "SendException: HTTP status %ld\n", response.status);
    return 1;
  }
  return 0;
}
