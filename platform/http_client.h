#pragma once
// HTTP POST for the e-mail sign-up and the crash uploader. Only http and
// https addresses, no redirects, https peers and host names verified, and
// bounded waits: a server that never answers cannot hold the caller.

#include <cstdint>
#include <string>
#include <vector>

struct THttpFormPart {
  std::string name;
  std::string value;     // the field's text, or the file's contents
  std::string fileName;  // "" for a plain field
};

struct THttpPost {
  std::string url;
  std::vector<std::string> headers;  // "Name: value", without line ends
  std::vector<uint8_t> body;         // sent as it is, unless `form` is given
  std::vector<THttpFormPart> form;   // a multipart/form-data body
  size_t maxKept = 9999;             // bytes of the answer kept; the rest is read and dropped
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 15000;
};

struct THttpResponse {
  bool transferred = false;  // an answer arrived in full
  long status = 0;           // the HTTP status code
  std::string body;          // its first maxKept bytes
  std::string error;         // why nothing arrived
};

THttpResponse HttpPost(const THttpPost& request);
