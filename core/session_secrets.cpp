/*
 * Makes hex secrets from OpenSSL's random generator and compares texts.
 */
#include "core/session_secrets.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <vector>

namespace SessionSecrets {

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : raw) {
        // High four bits first: byte 0x3A becomes "3a".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool Equal(const std::string& a, const std::string& b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must match
    // first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace SessionSecrets
