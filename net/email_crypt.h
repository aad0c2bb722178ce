#pragma once
// Encryption of the sign-up's request body under the server's RSA public
// key (PKCS #1 v1.5 padding): 256 bytes for the 2048-bit key.

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kEmailCipherSize = 256;
constexpr size_t kEmailBodyMaxBytes = kEmailCipherSize - 11;

// False, with a reason, for a key that is not a 2048-bit RSA public key in
// PEM or a body too long to encrypt.
bool EncryptEmailBody(const std::string& publicKeyPem, const std::string& body,
                      std::vector<uint8_t>& cipher, std::string& reason);
