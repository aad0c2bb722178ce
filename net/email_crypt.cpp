/*
 * Turns a request body into a single RSA block. EncryptEmailBody does its length checks first,
 * then parses the PEM text, vets the key and encrypts in two OpenSSL calls, one for the length and
 * one for the bytes. Every failure returns with an empty cipher and a reason, and the key objects
 * are freed by their unique_ptr owners on each way out.
 */
#include "net/email_crypt.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

// An exponent of 1 leaves the body as it is and an even one is no RSA key:
// only an odd exponent of at least 3 encrypts.
bool UsableExponent(const EVP_PKEY* key) {
  BIGNUM* e = nullptr;
  // OpenSSL allocates the BIGNUM because e starts as null, so it has to be freed here.
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) != 1 || !e) return false;
  const bool usable = BN_is_odd(e) && BN_num_bits(e) >= 2;  // odd and above 1
  BN_free(e);
  return usable;
}

}  // namespace

bool EncryptEmailBody(const std::string& publicKeyPem, const std::string& body,
                      std::vector<uint8_t>& cipher, std::string& reason) {
  cipher.clear();
  if (publicKeyPem.empty()) {
    reason = "no key set";
    return false;
  }
  // The padding takes at least 11 bytes of the block: 256 - 11 = 245 bytes is the longest body.
  if (body.size() > kEmailBodyMaxBytes) {
    reason = "address too long to encrypt";
    return false;
  }
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(publicKeyPem.data(), int(publicKeyPem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA ||
      EVP_PKEY_get_bits(key.get()) != 2048 || !UsableExponent(key.get())) {
    reason = "the key is not a 2048-bit RSA public key";
    return false;
  }
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
  size_t length = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(body.data());
  // With a null output, EVP_PKEY_encrypt only reports the size it needs, 256 for a 2048-bit key.
  if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_encrypt(context.get(), nullptr, &length, in, body.size()) <= 0 ||
      length != kEmailCipherSize) {
    reason = "encryption failed";
    return false;
  }
  cipher.resize(length);
  if (EVP_PKEY_encrypt(context.get(), cipher.data(), &length, in, body.size()) <= 0 ||
      length != kEmailCipherSize) {
    cipher.clear();
    reason = "encryption failed";
    return false;
  }
  return true;
}
