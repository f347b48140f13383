/*
 * Makes random tokens and salted digests as lowercase hex text, and compares such texts. The
 * makers return an empty string when the library call fails, and SameText never accepts an empty
 * text, so a failed hash matches nothing.
 */
#include "tools/webapi/hashes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace WebApi {

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // High half first, so the byte 0x3f becomes "3f" and the output is twice as long as the
        // input.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return {};
    return Hex(raw.data(), raw.size());
}

std::string SecretHash(const std::string& secret, const std::string& salt) {
    // Salt first, then secret: swapping them would change every digest and stop stored ones from
    // matching.
    std::string input = salt + secret;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return Hex(digest, length);
}

std::string PasswordHash(const std::string& password, const std::string& salt) {
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 100000,
                          EVP_sha256(), sizeof key, key) != 1)
        return {};
    return Hex(key, sizeof key);
}

bool SameText(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace WebApi
