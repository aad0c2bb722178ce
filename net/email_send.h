#pragma once
// The send path of the e-mail sign-up, shared by the in-game form and the
// command line: the body, its encryption and the request, with the server
// address and key from the settings or from this run's overrides.

#include <string>

#include "net/email_request.h"

struct TStartOptions;

// "Email:" + address + "\nId:" + machine identifier.
std::string EmailRequestBody(const std::string& address, const std::string& machineId);

// Overrides for one run; they are never written to the settings file.
void SetEmailUrlOverride(const std::string& url);
void SetEmailKeyOverride(const std::string& pem);
// Reads a PEM file into the key override; false when it cannot be read.
bool LoadEmailKeyOverride(const std::string& path);
std::string EmailServerUrl();
std::string EmailPublicKey();

// Starts the request for a valid address; nullptr, with `failure` filled,
// when there is nothing to send (no server or key, or an address too long
// to encrypt).
CEmailRequest* StartEmailSubmission(const std::string& address, TEmailOutcome& failure);

// Runs the whole send path and waits for its end (bounded).
TEmailOutcome SubmitEmailAndWait(const std::string& address);

// The --submit-email command: reads the settings of the per-user folder,
// sends, prints "email: accepted", "email: ended", "email: failure (REASON)"
// or "email: invalid address"; returns 0 for the first two, else 1.
int SubmitEmailCommand(const TStartOptions& options, const std::string& address);
