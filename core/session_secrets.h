#pragma once
// Random session secrets and their comparison.

#include <cstddef>
#include <string>

namespace SessionSecrets {

// `bytes` random bytes from the system's generator, as lower-case hex;
// empty when the generator fails.
std::string RandomHex(std::size_t bytes);
// Equal texts, in time that does not depend on where they differ.
bool Equal(const std::string& a, const std::string& b);

}  // namespace SessionSecrets
