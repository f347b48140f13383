#pragma once
// Checks a social provider's token for an external account ID before the
// server binds that ID or signs in with it. No provider is reachable from
// here, so the shipped verifier refuses every token; the development
// setting SocialTestTokens switches to the test verifier.

#include <memory>
#include <string>

class ISocialTokenVerifier {
public:
    virtual ~ISocialTokenVerifier() = default;
    virtual bool Verify(const std::string& who, const std::string& token, bool isFb, bool isGp, bool isAp) = 0;
};

class RefusingTokenVerifier : public ISocialTokenVerifier {
public:
    bool Verify(const std::string&, const std::string&, bool, bool, bool) override { return false; }
};

// Accepts exactly the token "test:" followed by the external ID, for any
// provider; never for an empty ID.
class TestTokenVerifier : public ISocialTokenVerifier {
public:
    bool Verify(const std::string& who, const std::string& token, bool isFb, bool isGp, bool isAp) override;
};

namespace SocialSignIn {
// The verifier in use: the refusing one unless replaced.
ISocialTokenVerifier& Verifier();
void SetVerifier(std::unique_ptr<ISocialTokenVerifier> verifier);
}  // namespace SocialSignIn
