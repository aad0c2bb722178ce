/*
 * Sends one blocking POST through libcurl and gathers the answer in a THttpResponse. HttpPost sets
 * up a fresh handle for each call, with either a multipart form or the raw body, and KeepBody
 * receives the answer piece by piece during curl_easy_perform. An HTTP error such as 404 still
 * counts as transferred; only a failed transfer fills error.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <mutex>

namespace {

struct TReceived {
  std::string* body;
  size_t maxKept;
};

// Returns the full count even when bytes are dropped, because libcurl aborts a transfer whose
// callback reports fewer. With maxKept 9999 and 9000 bytes held, a piece of 4000 adds 999.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
  TReceived* received = static_cast<TReceived*>(user);
  size_t bytes = size * count;
  size_t room =
      received->maxKept > received->body->size() ? received->maxKept - received->body->size() : 0;
  received->body->append(data, bytes < room ? bytes : room);
  return bytes;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

THttpResponse HttpPost(const THttpPost& request) {
  THttpResponse response;
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "cannot start a transfer";
    return response;
  }
  curl_slist* headers = nullptr;
  // libcurl would otherwise wait for a "100 Continue" on larger bodies.
  headers = curl_slist_append(headers, "Expect:");
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  curl_mime* mime = nullptr;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a process with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.totalTimeoutMs));
  // The asterisk matches every host, so proxies set in the environment are ignored.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!request.form.empty()) {
    mime = curl_mime_init(curl);
    for (const THttpFormPart& part : request.form) {
      curl_mimepart* field = curl_mime_addpart(mime);
      curl_mime_name(field, part.name.c_str());
      curl_mime_data(field, part.value.data(), part.value.size());
      if (!part.fileName.empty()) {
        curl_mime_filename(field, part.fileName.c_str());
        curl_mime_type(field, "application/octet-stream");
      }
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  } else {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so request.body must stay unchanged until the
    // transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  }
  TReceived received{&response.body, request.maxKept};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);

  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    response.transferred = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  } else {
    response.error = curl_easy_strerror(code);
    // Part of an answer may have arrived before the failure; it is not passed on.
    response.body.clear();
  }
  if (mime) curl_mime_free(mime);
  // The handle only refers to the header list, so it is freed after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}
