/*
 * Keeps one process-wide verifier that is never null, so Verifier can dereference it unchecked.
 */
#include "core/social_verifier.h"

#include "core/session_secrets.h"

namespace {
std::unique_ptr<ISocialTokenVerifier>& Current() {
    static std::unique_ptr<ISocialTokenVerifier> verifier = std::make_unique<RefusingTokenVerifier>();
    return verifier;
}
}  // namespace

bool TestTokenVerifier::Verify(const std::string& who, const std::string& token, bool isFb, bool isGp, bool isAp) {
    // With `who` "42" and at least one provider flag set, only "test:42" passes.
    if (who.empty() || !(isFb || isGp || isAp)) return false;
    return SessionSecrets::Equal(token, "test:" + who);
}

namespace SocialSignIn {

ISocialTokenVerifier& Verifier() { return *Current(); }

// Destroys the previous verifier, so a reference kept from Verifier() must not be used afterwards.
void SetVerifier(std::unique_ptr<ISocialTokenVerifier> verifier) {
    Current() = verifier ? std::move(verifier) : std::make_unique<RefusingTokenVerifier>();
}

}  // namespace SocialSignIn
