/*
 * Posts one encrypted body on a detached worker thread and turns the answer into an outcome. Start
 * creates the object and its thread; the caller polls IsFinished, reads Outcome and calls Release
 * once. Worker and caller settle under the mutex, through finished_ and abandoned_, which of them
 * deletes the object.
 */
#include "net/email_request.h"

#include <thread>

#include "platform/crash_signals.h"

namespace {
std::atomic<int> g_live{0};
std::atomic<int> g_connectMs{5000}, g_totalMs{15000};
}  // namespace

void SetEmailTransferBounds(int connectMs, int totalMs) {
  g_connectMs = connectMs;
  g_totalMs = totalMs;
}

TEmailOutcome ClassifyEmailAnswer(const THttpResponse& response) {
  TEmailOutcome outcome;
  // The result starts as EmailFailure, so the failing branches fill in only the reason. The
  // prefixes are case-sensitive: "OK 1" is accepted, "ok" is not.
  if (!response.transferred) {
    outcome.reason = response.error.empty() ? "no answer" : response.error;
  } else if (response.status < 200 || response.status > 299) {
    outcome.reason = "HTTP status " + std::to_string(response.status);
  } else if (response.body.compare(0, 2, "OK") == 0) {
    outcome.result = EmailAccepted;
  } else if (response.body.compare(0, 3, "END") == 0) {
    outcome.result = EmailEnded;
  } else {
    outcome.reason = response.body.empty() ? "empty answer" : "unexpected answer";
  }
  return outcome;
}

std::vector<std::string> EmailRequestHeaders() {
  return {"Content-Type: application/octet-stream", "Content-Encoding: binary",
          "Connection: close"};
}

CEmailRequest* CEmailRequest::Start(const std::string& url, std::vector<uint8_t> cipher) {
  CEmailRequest* request = new CEmailRequest();
  request->url_ = url;
  request->cipher_ = std::move(cipher);
  ++g_live;
  std::thread([request] { request->Work(); }).detach();
  return request;
}

void CEmailRequest::Work() {
  GiveThreadSignalStack();
  THttpPost post;
  post.url = url_;
  post.headers = EmailRequestHeaders();
  post.body = cipher_;
  post.maxKept = kEmailAnswerMaxBytes;
  post.connectTimeoutMs = g_connectMs;
  post.totalTimeoutMs = g_totalMs;
  THttpResponse response = HttpPost(post);
  bool abandoned;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    response_ = std::move(response);
    abandoned = abandoned_;
    if (!abandoned) finished_.store(true, std::memory_order_release);
  }
  // Once finished_ is set the caller may delete the object, so from here on the worker relies on
  // its local copy of the flag.
  --g_live;
  if (abandoned) delete this;
}

// Reads response_ without the lock, so it may be called only after IsFinished has returned true.
TEmailOutcome CEmailRequest::Outcome() const { return ClassifyEmailAnswer(response_); }

void CEmailRequest::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!finished_.load(std::memory_order_acquire)) {
      abandoned_ = true;
      return;
    }
  }
  // The lock's scope has ended by now: the mutex must not be held while it is destroyed with the
  // object.
  delete this;
}

int CEmailRequest::LiveCount() { return g_live.load(); }
