// The body's encryption: a public exponent that is even or below 3 is no key
// of use (with 1 the "cipher" is the body itself) and is refused like any
// other bad key; usual exponents encrypt.

#include "net/email_crypt.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

namespace {

// A public key PEM of modulus `n` and exponent `e`.
std::string PublicPem(const BIGNUM* n, unsigned long e) {
  // Returns an empty string when OpenSSL will not build a key from n and e, so the caller can tell
  // a key that was never made from one that EncryptEmailBody refuses.
  std::unique_ptr<BIGNUM, decltype(&BN_free)> exponent(BN_new(), BN_free);
  BN_set_word(exponent.get(), e);
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(),
                                                                        OSSL_PARAM_BLD_free);
  // The builder keeps only pointers to n and the exponent until OSSL_PARAM_BLD_to_param copies
  // their values, so both numbers must outlive that call.
  OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n);
  OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, exponent.get());
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(
      OSSL_PARAM_BLD_to_param(build.get()), OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
  EVP_PKEY* made = nullptr;
  if (EVP_PKEY_fromdata_init(context.get()) <= 0 ||
      EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
    return "";
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(made, EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(out.get(), key.get());
  char* text = nullptr;
  const long size = BIO_get_mem_data(out.get(), &text);
  // The text belongs to the memory BIO and has no terminating zero, so it is copied by length
  // before the BIO is freed on return.
  return std::string(text, size_t(size));
}

}  // namespace

TEST(EmailCrypt, ExponentsThatAreEvenOrBelowThreeAreRefusedLikeOtherBadKeys) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pair(EVP_RSA_gen(2048), EVP_PKEY_free);
  ASSERT_NE(pair, nullptr);
  BIGNUM* n = nullptr;
  // With n null on entry, OpenSSL allocates the number and the caller has to free it, which is why
  // modulus takes it over at once.
  ASSERT_EQ(EVP_PKEY_get_bn_param(pair.get(), OSSL_PKEY_PARAM_RSA_N, &n), 1);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> modulus(n, BN_free);
  const std::string body = "Email:dorno@example.com\nId:0123456789abcdef0123456789abcdef";

  std::vector<uint8_t> cipher;
  std::string badKeyReason;
  // The reason given for text that is no PEM at all becomes the yardstick: each refused exponent
  // below must report the same one.
  EXPECT_FALSE(EncryptEmailBody("not a key", body, cipher, badKeyReason));
  const struct {
    unsigned long exponent;
    // 65536 shows that a large exponent is still refused for being even, and 3 is the smallest one
    // accepted.
    bool accepted;
  } cases[] = {{1, false}, {2, false}, {4, false}, {65536, false}, {3, true}, {65537, true}};
  for (const auto& c : cases) {
    const std::string pem = PublicPem(modulus.get(), c.exponent);
    ASSERT_FALSE(pem.empty()) << c.exponent;
    std::string reason;
    EXPECT_EQ(EncryptEmailBody(pem, body, cipher, reason), c.accepted) << c.exponent;
    if (c.accepted) {
      // RSA output is as long as the modulus, here 2048 bits or 256 bytes, whatever the length of
      // the body.
      EXPECT_EQ(cipher.size(), kEmailCipherSize);
      EXPECT_EQ(std::string(cipher.begin(), cipher.end()).find("dorno@example.com"),
                std::string::npos);
    } else {
      EXPECT_TRUE(cipher.empty()) << c.exponent;
      EXPECT_EQ(reason, badKeyReason) << c.exponent;
    }
  }
}
