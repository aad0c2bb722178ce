#pragma once
// The sign-up's request: the encrypted address posted to the server by a
// worker thread of its own. The worker owns the request until it marks it
// finished; a caller that stops waiting abandons it, and the worker then
// frees it when its answer comes.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_client.h"

enum TEmailResult { EmailAccepted, EmailEnded, EmailFailure, EmailInvalidAddress };

struct TEmailOutcome {
  TEmailResult result = EmailFailure;
  std::string reason;  // for failures
};

// The server's answer in words: only a 2xx answer whose body begins with
// "OK" is accepted, with "END" ended; everything else is a failure.
TEmailOutcome ClassifyEmailAnswer(const THttpResponse& response);

// The headers sent with the 256 encrypted bytes.
std::vector<std::string> EmailRequestHeaders();

constexpr size_t kEmailAnswerMaxBytes = 9999;

// Connect and whole-transfer bounds of requests started from now on:
// 5000 and 15000 ms unless tests shorten them.
void SetEmailTransferBounds(int connectMs, int totalMs);

class CEmailRequest {
 public:
  // Starts the worker; the request is the caller's to poll and release.
  static CEmailRequest* Start(const std::string& url, std::vector<uint8_t> cipher);

  // True once the worker is done; Outcome is then valid.
  bool IsFinished() const { return finished_.load(std::memory_order_acquire); }
  TEmailOutcome Outcome() const;
  // The caller is done with it: freed now when finished, else abandoned to
  // the worker, which frees it on its way out.
  void Release();

  // Requests whose worker has not ended yet (for tests).
  static int LiveCount();

 private:
  CEmailRequest() = default;
  void Work();

  std::string url_;
  std::vector<uint8_t> cipher_;
  THttpResponse response_;
  std::mutex mutex_;
  bool abandoned_ = false;
  std::atomic<bool> finished_{false};
};
