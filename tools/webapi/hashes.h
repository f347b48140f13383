#pragma once
// How the stand-in makes and checks its secrets: random salts and tokens,
// salted hashes, and comparisons in constant time.

#include <cstddef>
#include <string>

namespace WebApi {

std::string Hex(const unsigned char* bytes, std::size_t n);
// Hex of that many random bytes; empty when no randomness was available.
std::string RandomHex(std::size_t bytes);
// The secret is random and long, so one salted SHA-256 is enough for it.
std::string SecretHash(const std::string& secret, const std::string& salt);
// Passwords are chosen by people: PBKDF2 with many rounds.
std::string PasswordHash(const std::string& password, const std::string& salt);
// Equal, non-empty texts, compared in constant time.
bool SameText(const std::string& a, const std::string& b);

}  // namespace WebApi
