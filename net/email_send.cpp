/*
 * Takes an address to a running request: it builds the body, encrypts it under the current key and
 * hands the cipher to CEmailRequest. URL and key come from this run's overrides if set, else from
 * the settings. StartEmailSubmission returns at once and leaves the polling to its caller, while
 * SubmitEmailCommand goes through SubmitEmailAndWait, which blocks its thread until an answer or
 * the deadline.
 */
#include "net/email_send.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/startup.h"
#include "net/email_address.h"
#include "net/email_crypt.h"
#include "net/machine_id.h"
#include "persist/save_file.h"
#include "persist/settings.h"

namespace {

std::string g_urlOverride, g_keyOverride;
// Separate flags, so that an empty override still replaces the setting.
bool g_haveUrlOverride = false, g_haveKeyOverride = false;

// Longer than the transfer's own bound, so only a stuck worker meets it.
constexpr int kSubmitWaitMs = 20000;

}  // namespace

// With a 32-digit identifier this adds 6 + 4 + 32 = 42 bytes, which leaves 203 of the 245
// encryptable bytes for the address.
std::string EmailRequestBody(const std::string& address, const std::string& machineId) {
  return "Email:" + address + "\nId:" + machineId;
}

void SetEmailUrlOverride(const std::string& url) {
  g_urlOverride = url;
  g_haveUrlOverride = true;
}

void SetEmailKeyOverride(const std::string& pem) {
  g_keyOverride = pem;
  g_haveKeyOverride = true;
}

bool LoadEmailKeyOverride(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), a read error does. The text itself is checked
  // later, by EncryptEmailBody.
  if (in.bad()) return false;
  SetEmailKeyOverride(pem);
  return true;
}

std::string EmailServerUrl() { return g_haveUrlOverride ? g_urlOverride : EmailUrl.Get(); }
std::string EmailPublicKey() { return g_haveKeyOverride ? g_keyOverride : EmailKey.Get(); }

// Does not test the syntax of the address; that is up to the caller.
CEmailRequest* StartEmailSubmission(const std::string& address, TEmailOutcome& failure) {
  failure = TEmailOutcome();
  const std::string url = EmailServerUrl();
  if (url.empty()) {
    failure.reason = "no server address set";
    return nullptr;
  }
  std::vector<uint8_t> cipher;
  if (!EncryptEmailBody(EmailPublicKey(), EmailRequestBody(address, MachineIdentifier()), cipher,
                        failure.reason))
    return nullptr;
  return CEmailRequest::Start(url, std::move(cipher));
}

TEmailOutcome SubmitEmailAndWait(const std::string& address) {
  TEmailOutcome outcome;
  if (!IsValidEmailAddress(address)) {
    outcome.result = EmailInvalidAddress;
    return outcome;
  }
  CEmailRequest* request = StartEmailSubmission(address, outcome);
  if (!request) return outcome;
  // Real time, not the engine clock: no frames run while the command waits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSubmitWaitMs);
  while (!request->IsFinished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Asked once more because the loop may also have ended at the deadline.
  if (request->IsFinished()) {
    outcome = request->Outcome();
  } else {
    outcome = TEmailOutcome();
    outcome.reason = "no answer in time";
  }
  // Frees a finished request; after a missed deadline it leaves the request to its worker.
  request->Release();
  return outcome;
}

int SubmitEmailCommand(const TStartOptions& options, const std::string& address) {
  std::string userDir = options.userDir.empty()
                            ? UserFolder(GameFolder(options.gameDir), options.userFolderName)
                            : options.userDir;
  if (userDir.back() != '/') userDir += '/';
  SetSaveFolder(userDir);
  // Has to follow SetSaveFolder and precede the sending, which reads URL and key from the settings
  // where no override is set.
  LoadSettings();
  TEmailOutcome outcome = SubmitEmailAndWait(address);
  switch (outcome.result) {
    case EmailAccepted:
      std::printf("email: accepted\n");
      return 0;
    case EmailEnded:
      std::printf("email: ended\n");
      return 0;
    case EmailInvalidAddress:
      std::printf("email: invalid address\n");
      return 1;
    case EmailFailure:
      break;
  }
  std::printf("email: failure (%s)\n", outcome.reason.c_str());
  return 1;
}
